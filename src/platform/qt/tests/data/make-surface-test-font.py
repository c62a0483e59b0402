#!/usr/bin/python3
"""Writes surface-test.ttf: a tiny font whose glyphs are plain boxes, so
that tests can predict every pixel a surface draws with it.

Family "Surface Test", 1000 units per em, ascent 800, descent 200 (no line
gap). Glyphs, each advancing 1000 units:
  "A"      a box from the baseline up to 1000 (x 0 to 1000)
  "B"      a box from 200 below the baseline up to the baseline
  U+0082   a box from the baseline up to 500, x 0 to 500 (a code above 0x7F)
  space    nothing
Run with Debian's /usr/bin/python3 (python3-fonttools)."""

import os
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def main():
    names = [".notdef", "space", "A", "B", "low"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B", 0x82: "low"})
    fb.setupGlyf({
        ".notdef": empty(),
        "space": empty(),
        "A": box(0, 0, 1000, 1000),
        "B": box(0, -200, 1000, 0),
        "low": box(0, 0, 500, 500),
    })
    fb.setupHorizontalMetrics({n: (1000, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable({"familyName": "Surface Test", "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800, usWinDescent=200,
                fsSelection=0x40 | 0x80)
    fb.setupPost()
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "surface-test.ttf")
    fb.save(out)


if __name__ == "__main__":
    main()
