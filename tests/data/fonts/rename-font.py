#!/usr/bin/python3
"""Writes a copy of a TrueType font under another family name.

Usage: rename-font.py SOURCE.ttf TARGET.ttf "New Family"

The font tests install such copies with QFontDatabase::addApplicationFont so
that they know the families a machine offers whatever else is installed.
"""
import sys

from fontTools.ttLib import TTFont


def main(source, target, family):
    font = TTFont(source)
    names = font["name"]
    postscript = family.replace(" ", "")
    for record in names.names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID == 4:
            record.string = family
        elif record.nameID == 6:
            record.string = postscript
        elif record.nameID == 3:
            record.string = postscript + "-Test"
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
