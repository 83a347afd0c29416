#!/usr/bin/python3
"""Writes the small font that shows the secret-word box's characters as "x".

A password box in the browser draws a bullet for every character; the game's box shows an "x"
instead. This font has one glyph, an "x" of a plain sans-serif's proportions, for the bullets
that browsers draw (U+2022, U+25CF, U+25E6, U+2219, U+00B7). Usage: maskfont.py OUT.woff
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ADVANCE = 500          # about 5.5 pixels at the window's 11-pixel font
X_HEIGHT = 545         # 6 pixels of 11
SIDE = 40              # the space each side of the letter
STROKE = 95            # a stroke about one pixel wide
MASKS = (0x2022, 0x25CF, 0x25E6, 0x2219, 0x00B7)


def draw_x(pen):
    left, right = SIDE, ADVANCE - SIDE
    half = STROKE // 2
    # Two diagonals, each a parallelogram from one bottom corner to the opposite top corner.
    for (x0, y0), (x1, y1) in (((left, 0), (right, X_HEIGHT)), ((right, 0), (left, X_HEIGHT))):
        pen.moveTo((x0 - half, y0))
        pen.lineTo((x0 + half, y0))
        pen.lineTo((x1 + half, y1))
        pen.lineTo((x1 - half, y1))
        pen.closePath()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    builder = FontBuilder(UNITS, isTTF=True)
    builder.font.recalcTimestamp = False  # the same bytes on every build
    builder.setupGlyphOrder([".notdef", "x"])
    builder.setupCharacterMap({code: "x" for code in MASKS})
    notdef = TTGlyphPen(None).glyph()
    pen = TTGlyphPen(None)
    draw_x(pen)
    builder.setupGlyf({".notdef": notdef, "x": pen.glyph()})
    builder.setupHorizontalMetrics({".notdef": (ADVANCE, 0), "x": (ADVANCE, SIDE - STROKE // 2)})
    builder.setupHorizontalHeader(ascent=900, descent=-200)
    builder.setupNameTable({"familyName": "Hangman Mask", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=900, sTypoDescender=-200, usWinAscent=900, usWinDescent=200, sxHeight=X_HEIGHT)
    builder.setupPost()
    builder.font["head"].created = builder.font["head"].modified = 0
    builder.font.flavor = "woff"
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
