#!/usr/bin/python3
"""Writes resources/fonts/GarbageFont.ttf: a one-glyph font (a filled square
for "x") that the program adds to the font database and removes again at once,
which makes the toolkit read the system's fonts anew. Needs python3-fonttools."""
import os
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 600))
    pen.lineTo((500, 600))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()

builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "x"])
builder.setupCharacterMap({ord("x"): "x"})
builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "x": square()})
builder.setupHorizontalMetrics({".notdef": (600, 0), "x": (600, 100)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Corvane Font Refresh", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
here = os.path.dirname(os.path.abspath(__file__))
builder.save(os.path.join(here, "..", "..", "fonts", "GarbageFont.ttf"))
