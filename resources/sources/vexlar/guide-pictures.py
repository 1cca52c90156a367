#!/usr/bin/env python3
"""Draws the Vexlar guides' pictures as line art (SVG) beside this script.

Each picture is the machine or its laser head in plain strokes with the part
the step is about drawn in the accent colour. Names ending in ".png.svg" are
rendered to PNG by the build; those ending in ".jpg.svg" are kept as JPEG in
":/res/vexlar/" (the forms name them so): the build renders them and writes
them again as JPEG with its RenderJpeg tool (cmake/RenderJpeg.cpp).
"""
import os

INK, ACCENT, PAPER = "#2b2f36", "#d9480f", "#ffffff"


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<rect width="100%%" height="100%%" fill="%s"/>\n'
            '<g fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" stroke-linejoin="round">\n%s</g>\n'
            '</svg>\n') % (width, height, width, height, PAPER, INK, body)


def accent(body):
    return '<g stroke="%s" stroke-width="6">%s</g>\n' % (ACCENT, body)


def machine(lid_open=False):
    lid = ('<path d="M150 120 L300 40 L600 40 L450 120"/>' if lid_open else
           '<path d="M150 120 L230 70 L680 70 L600 120 Z"/>')
    return ('<path d="M150 120 L600 120 L600 320 L150 320 Z"/>'
            '<path d="M600 120 L680 70 L680 270 L600 320"/>' + lid +
            '<path d="M190 160 L560 160 L560 290 L190 290 Z"/>')


def head(x=375, y=190):
    return ('<path d="M%d %d l40 0 l0 50 l-10 20 l-20 0 l-10 -20 Z"/>' % (x - 20, y) +
            '<path d="M%d %d l0 -30"/>' % (x, y))


def lens_housing(x=375, y=240, lifted=0):
    y -= lifted
    return '<path d="M%d %d l20 0 l0 45 l-6 12 l-8 0 l-6 -12 Z"/>' % (x - 10, y)


def card(x=330, y=250):
    return '<path d="M%d %d l90 0 l0 30 l-90 0 Z"/>' % (x, y) + ''.join(
        '<path d="M%d %d l0 14"/>' % (x + 10 + 8 * i, y + 8) for i in range(10))


def lens(cx=375, cy=200, r=70):
    return ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d"/>' % (cx, cy, r, r // 4) +
            '<path d="M%d %d q%d -40 %d 0"/>' % (cx - r, cy, r, 2 * r))


def arrow(x1, y1, x2, y2):
    return '<path d="M%d %d L%d %d"/><circle cx="%d" cy="%d" r="6"/>' % (x1, y1, x2, y2, x2, y2)


def screw(x=420, y=215):
    return '<circle cx="%d" cy="%d" r="9"/><path d="M%d %d l10 0"/>' % (x, y, x - 5, y)


W, H = 745, 365
PICTURES = {
    "quorvel_bulb_blur.png": (160, 560, '<circle cx="80" cy="200" r="60" stroke="#e9ecef"/>'
                              '<path d="M55 260 l50 0 M60 280 l40 0" stroke="#e9ecef"/>'),
    "Calibration_Lineart_01.png": (745, 366, machine() + head() + accent(arrow(640, 330, 700, 350))),
    "Calibration_Lineart_02.png": (W, H, machine(True) + head() + accent(lens_housing(375, 250))),
    "Calibration_Lineart_03.png": (W, H, machine(True) + head() + accent(card())),
    "Calibration_Lineart_04.png": (W, H, machine() + accent('<circle cx="640" cy="110" r="12"/>')),
    # The burnt card: the rising line, the 17 lines and their label rows.
    "Calibration_Lineart_05.png": (W, H, accent('<path d="M170 100 l400 0 l0 170 l-400 0 Z"/>')
                                   + '<path d="M190 130 L560 130"/>'
                                   + ''.join('<path d="M%d 150 l0 60"/>' % (200 + 22 * i) for i in range(17))
                                   + ''.join('<path d="M%d %d l8 0"/>' % (196 + 22 * i, 225 if i % 2 else 245)
                                             for i in range(17))),
    "Calibration_Lineart_06.png": (W, H, machine(True) + head() + accent(lens_housing(375, 250))),
    "VPro_FocusBed.jpg": (654, 365, machine(True) + accent(card(280, 240))),
    "VPro_FunctionButton.jpg": (600, 365, machine() + accent('<circle cx="560" cy="300" r="14"/>')),
    "VPro_FocusCard.jpg": (597, 365, accent('<path d="M100 120 l400 0 l0 120 l-400 0 Z"/>')
                           + '<path d="M120 180 L480 180"/>'
                           + ''.join('<path d="M%d 150 l0 12"/>' % (120 + 24 * i) for i in range(16))),
    "000_Title.png": (W, H, head(375, 120) + accent(lens(375, 250, 60))),
    "002_Step_02.jpg": (W, H, head(375, 120) + lens_housing(375, 170) + accent(screw(420, 150))),
    "003_Step_03.jpg": (W, H, head(375, 80) + accent(lens_housing(375, 200)) + arrow(375, 75, 375, 30)),
    "004_Step_04.jpg": (W, H, accent('<rect x="330" y="120" width="90" height="160" rx="20"/>') + lens_housing(375, 140)),
    "005_Step_05.jpg": (W, H, lens_housing(300, 120) + accent('<circle cx="480" cy="180" r="40"/>')),
    "006_Step_06.jpg": (W, H, accent(lens())),
    "007_Step_07.jpg": (W, H, lens() + accent('<path d="M280 120 l190 0 l0 30 l-190 0 Z"/>')),
    "008_Step_08.jpg": (W, H, lens_housing(375, 120) + accent(lens(375, 100, 40))),
    "009_Step_09.jpg": (W, H, accent(lens_housing(375, 140)) + '<path d="M355 250 l40 0"/>'),
    "010_Step_10.jpg": (W, H, head(375, 80) + accent(lens_housing(375, 220)) + arrow(375, 300, 375, 240)),
    "011_Step_11.jpg": (W, H, head(375, 120) + lens_housing(375, 170) + accent(screw(420, 150))),
    "v2_cleanG2_1.jpg": (W, H, head(375, 100) + accent('<rect x="355" y="170" width="40" height="40" rx="6"/>')),
    "v2_cleanG2_2.jpg": (W, H, lens(375, 160, 60) + accent('<ellipse cx="375" cy="250" rx="60" ry="12"/>')),
    "v2_cleanG2_3.jpg": (W, H, accent(lens(375, 180, 80)) + '<path d="M520 100 l60 60"/>'),
    "v2_cleanG2_5.jpg": (W, H, head(375, 100) + accent('<rect x="355" y="160" width="40" height="40" rx="6"/>')
                         + '<path d="M330 230 q45 30 90 0"/>'),
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (width, height, body) in PICTURES.items():
        with open(os.path.join(here, name + ".svg"), "w") as f:
            f.write(svg(width, height, body))
