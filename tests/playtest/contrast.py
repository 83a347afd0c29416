"""WCAG 2 contrast of what a screenshot shows: of a figure's strokes against their surface, and
of a label's text against its background."""

import collections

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
