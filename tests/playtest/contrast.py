"""WCAG 2 contrast of what a screenshot shows: of a figure's strokes against their surface, and
of a label's text against its background."""

import collections
import sys

from session import check, hex_colour

# Graphics need 3:1 (WCAG 2, 1.4.11), text 4.5:1 (1.4.3).
LEAST_STROKE_CONTRAST = 3.0
LEAST_TEXT_CONTRAST = 4.5


def luminance(rgb):
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4

    red, green, blue = (linear(c) for c in rgb)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast_ratio(one, other):
    lighter, darker = sorted((luminance(one), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def counts(shot, left, top, width, height):
    """How often each colour occurs in a rectangle of the screenshot."""
    found = collections.Counter()
    for y in range(top, top + height):
        row = shot.data[3 * (y * shot.width + left):3 * (y * shot.width + left + width)]
        found.update(zip(row[0::3], row[1::3], row[2::3]))
    return found


def ink_contrast(shot, left, top, width, height):
    """(background, ink, ratio) of a rectangle: its commonest colour, and the colour in it that
    stands out most from that; the ink is None where there is only the background."""
    found = counts(shot, left, top, width, height)
    background = found.most_common(1)[0][0]
    others = [colour for colour in found if colour != background]
    if not others:
        return background, None, 1.0
    ink = max(others, key=lambda colour: contrast_ratio(colour, background))
    return background, ink, contrast_ratio(ink, background)


def stroke_pixels(s, shot):
    """The figure's surface colour, and the places of its pixels of any other colour: the strokes."""
    left, top, width, height = s.figure_box()
    surface = shot.pixel(left + 10, top + 10)
    return surface, {(x, y) for y in range(height) for x in range(width) if shot.pixel(left + x, top + y) != surface}


def check_strokes(s, shot, when):
    """The figure shows its surface and one pen colour, which stands out from it; the contrast."""
    colours = s.figure_colours(shot)
    surface, pen = s.figure_pixel(shot, 10, 10), s.figure_pixel(shot, 60, 150)  # the post
    check(colours == {surface, pen}, f"{when}: the figure's colours are {sorted(map(hex_colour, colours))}")
    ratio = contrast_ratio(pen, surface)
    check(ratio >= LEAST_STROKE_CONTRAST,
          f"{when}: strokes {hex_colour(pen)} on {hex_colour(surface)} stand out only {ratio:.1f}:1")
    return ratio


def check_text(shot, box, name):
    """The text in a box of the screen stands out from its background; the contrast."""
    background, ink, ratio = ink_contrast(shot, *box)
    check(ink is not None, f"{name} shows no text")
    check(ratio >= LEAST_TEXT_CONTRAST,
          f"{name}: text {hex_colour(ink)} on {hex_colour(background)} stands out only {ratio:.1f}:1")
    return ratio


class WholeFigure:
    """A picture that is the figure alone, as the browser's play-tests take it, in place of a
    session that knows where the figure is on its screen."""

    @staticmethod
    def figure_colours(shot):
        return shot.colours(0, 0, shot.width, shot.height)

    @staticmethod
    def figure_pixel(shot, x, y):
        return shot.pixel(x, y)


def main():
    """contrast.py strokes|text WHEN < PICTURE.ppm: the contrast of the figure's strokes (the
    picture is the figure) or of the text in the picture, printed; status 1 when too faint."""
    from desk import Failure, Screenshot
    kind, when = sys.argv[1:3]
    shot = Screenshot(sys.stdin.buffer.read())
    try:
        if kind == "strokes":
            ratio = check_strokes(WholeFigure, shot, when)
        else:
            ratio = check_text(shot, (0, 0, shot.width, shot.height), when)
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    print(f"{ratio:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
