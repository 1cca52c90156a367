#!/usr/bin/env python3
"""Writes resources/vexlar/vexlar2-calibration.gc, the Vexlar 2's focus test.

A 64 mm line along X while Z rises from 0 to 16, then 17 vertical lines 15 mm
long at X 218 + 4k and Z k (k = 0 to 16), drawn up and down in turn (the one at
Z 10, the label 0, runs 2 mm further), each labelled with Z - 10 in stroked
seven-segment digits at its own Z: odd Z in a row at Y 159 to 163, even Z at
Y 166 to 170. Heights are for the silicone mats; the program adds 16 to every
number after a "Z" except 50 for the metal tray, so no comment holds that
letter. Lines end in CR LF.
"""
import os

FEED = "F1000 S.80"
DIGIT_W, DIGIT_H, GAP = 1.0, 4.0, 0.5
# Segments as strokes in a unit cell (0,0 bottom left, 1,1 top right).
SEGMENTS = {
    "a": ((0, 1), (1, 1)), "b": ((1, 1), (1, 0.5)), "c": ((1, 0.5), (1, 0)),
    "d": ((1, 0), (0, 0)), "e": ((0, 0), (0, 0.5)), "f": ((0, 0.5), (0, 1)),
    "g": ((0, 0.5), (1, 0.5)),
}
DIGITS = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
    "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg", "-": "g",
}


def num(v):
    text = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def glyph_strokes(char, x0, y0):
    if char == "+":
        mid = y0 + DIGIT_H / 2
        return [[(x0, mid), (x0 + DIGIT_W, mid)], [(x0 + DIGIT_W / 2, mid - 0.6), (x0 + DIGIT_W / 2, mid + 0.6)]]
    strokes = []
    for seg in DIGITS[char]:
        (ax, ay), (bx, by) = SEGMENTS[seg]
        strokes.append([(x0 + ax * DIGIT_W, y0 + ay * DIGIT_H), (x0 + bx * DIGIT_W, y0 + by * DIGIT_H)])
    return strokes


def label_lines(text, centre_x, y0, z):
    width = len(text) * DIGIT_W + (len(text) - 1) * GAP
    x = centre_x - width / 2
    out = []
    for char in text:
        for stroke in glyph_strokes(char, x, y0):
            (sx, sy), rest = stroke[0], stroke[1:]
            out.append("G0 X%s Y%s Z%d" % (num(sx), num(sy), z))
            for (px, py) in rest:
                out.append("G1 X%s Y%s %s" % (num(px), num(py), FEED))
        x += DIGIT_W + GAP
    return out


def job():
    lines = ["; Quorvel Labs", "; Focus Calibration Routine", "; 2026-12-19",
             "; Prelim setup", "G00 G17 G40 G21 G54", "G90", "G4 P1", "M3",
             "; Horizontal lines", "G0 X218 Y136 Z0", "G1 X282 Z16 " + FEED,
             "; Vertical Lines"]
    for k in range(17):
        x = 218 + 4 * k
        top = 157 if k == 10 else 155
        start, end = (140, top) if k % 2 == 0 else (top, 140)
        lines.append("G0 X%d Y%d Z%d" % (x, start, k))
        lines.append("G1 Y%d %s" % (end, FEED))
    for k in range(17):
        label = "%+d" % (k - 10) if k != 10 else "0"
        y0 = 159 if k % 2 == 1 else 166
        lines.append("; label %s" % label)
        lines += label_lines(label, 218 + 4 * k, y0, k)
    lines += ["; Finish up", "G1 S0", "M5", "M2", "G21", "G0 Z50", "; return to user-defined finish pos", "G0 X0 Y300",
              "M911 G4P0.5", "M912 G4P0.1", "M911 G4P0.1", "M912 G4P0.05", "M911 G4P0.1", "M912", "M2"]
    for line in lines:
        assert not (line.startswith(";") and "Z" in line), line
    return "".join(line + "\r\n" for line in lines)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "..", "vexlar", "vexlar2-calibration.gc")
    with open(target, "w", newline="") as f:
        f.write(job())
