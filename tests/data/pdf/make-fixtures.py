#!/usr/bin/python3
# Writes the PDF content fixtures with Debian's tools: rsvg-convert (librsvg2-bin)
# for paths, fills, transforms, an image with a soft mask and text in embedded
# fonts (fonts-urw-base35, fonts-dejavu-core); ps2pdf
# (ghostscript) for JPEG, indexed, predicted grey and inline images, a fill of
# unclosed subpaths, fills under clipping paths and text in a font it does not
# embed (Times-Roman, one of the standard fonts); tiffcp and
# tiff2pdf (libtiff-tools) for CCITT group 4. The SVG and PostScript sources
# are kept beside the PDFs. Run from this folder: /usr/bin/python3 make-fixtures.py
import os
import struct
import subprocess
import zlib


def png(width, height, rgba):
    """An 8-bit RGBA PNG of the given rows of (r, g, b, a) tuples."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rgba)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(name, data):
    with open(name, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def run(*args):
    subprocess.run(args, check=True)


def rsvg(name):
    run("rsvg-convert", "-f", "pdf", "-o", name + ".pdf", name + ".svg")


# Alpha image: a dark disc (opaque) on a clear background, 32 x 24 pixels.
pixels = [[(40, 40, 120, 255) if (x - 16) ** 2 + (y - 12) ** 2 < 100 else (0, 0, 0, 0) for x in range(32)]
          for y in range(24)]
write("disc.png", png(32, 24, pixels))

for name in ("strokes", "fills", "transforms", "alpha", "text"):
    rsvg(name)


def hex_rows(rows):
    text = "".join(bytes(row).hex() for row in rows)
    return "\n".join(text[i:i + 72] for i in range(0, len(text), 72)) + "\n>\n"


def postscript(name, comment, page, placement, operator, rows):
    write(name + ".ps", "%!PS\n% " + comment + "\n<< /PageSize [" + page + "] >> setpagedevice\n" + placement + "\n"
          + operator + "\n" + hex_rows(rows) + "showpage\n")


# 120 x 90 RGB blocks of 30 pixels.
blocks = [[(200, 30, 30), (30, 160, 30), (30, 30, 200), (230, 230, 40)],
          [(0, 0, 0), (255, 255, 255), (128, 128, 128), (40, 200, 200)],
          [(120, 60, 20), (250, 150, 200), (60, 60, 60), (200, 120, 40)]]
postscript("dct", "120 x 90 RGB blocks of 30 pixels, placed at 36 36 as 120 x 90 points", "200 150",
           "36 36 translate 120 90 scale",
           "120 90 8 [120 0 0 -90 0 90] currentfile /ASCIIHexDecode filter false 3 colorimage",
           [[c for x in range(120) for c in blocks[y // 30][x // 30]] for y in range(90)])
# 100 x 80 grey bands of 20 pixels.
bands = [0, 60, 120, 180, 240]
postscript("gray", "100 x 80 grey bands of 20 pixels, placed at 20 30 as 150 x 120 points", "200 180",
           "20 30 translate 150 120 scale", "100 80 8 [100 0 0 -80 0 80] currentfile /ASCIIHexDecode filter image",
           [[bands[x // 20] for x in range(100)] for y in range(80)])
# 100 x 80 indexed bands of 25 pixels: black, red, green, blue.
postscript("indexed", "100 x 80 indexed bands of 25 pixels, placed at 10 10 as 100 x 80 points", "120 100",
           "[/Indexed /DeviceRGB 3 <000000 FF0000 00FF00 0000FF>] setcolorspace\n10 10 translate 100 80 scale",
           "<< /ImageType 1 /Width 100 /Height 80 /BitsPerComponent 8 /Decode [0 255] /ImageMatrix [100 0 0 -80 0 80]"
           " /DataSource currentfile /ASCIIHexDecode filter >> image",
           [[x // 25 for x in range(100)] for y in range(80)])
# 8 x 6 grey, left half 40, right half 200: small enough to be written inline.
postscript("inline", "8 x 6 grey halves, placed at 10 20 as 80 x 60 points", "100 100",
           "10 20 translate 80 60 scale", "8 6 8 [8 0 0 -6 0 6] currentfile /ASCIIHexDecode filter image",
           [[40 if x < 4 else 200 for x in range(8)] for y in range(6)])


def ps2pdf(name, *options):
    run("ps2pdf", "-dAutoFilterColorImages=false", "-dAutoFilterGrayImages=false", *options, name + ".ps", name + ".pdf")


# Images by Ghostscript: 120 x 90 RGB blocks as JPEG; 8-bit grey and indexed
# deflated with PNG predictors; a small grey image written inline.
ps2pdf("dct", "-dColorImageFilter=/DCTEncode")
ps2pdf("gray", "-dGrayImageFilter=/FlateEncode")
ps2pdf("indexed")
ps2pdf("inline", "-dGrayImageFilter=/FlateEncode")

# Paths by Ghostscript on a 200 x 150 point page, drawn in black. One fill of
# three subpaths that are never closed: a triangle, a U and a zigzag band.
write("subpaths.ps", "%!PS\n<< /PageSize [200 150] >> setpagedevice\nnewpath\n"
      "20 20 moveto 80 20 lineto 50 70 lineto\n"
      "100 20 moveto 180 20 lineto 180 100 lineto 160 100 lineto 160 40 lineto 120 40 lineto 120 100 lineto"
      " 100 100 lineto\n"
      "20 90 moveto 40 130 lineto 60 100 lineto 80 130 lineto 80 110 lineto 60 80 lineto 40 110 lineto\n"
      "fill\nshowpage\n")
# Fills under clipping paths: a square cut by a circle, a diamond cut by a
# rectangle inside a saved state, then a triangle after it, not cut.
write("clipped.ps", "%!PS\n<< /PageSize [200 150] >> setpagedevice\n"
      "gsave newpath 60 75 40 0 360 arc closepath clip\n"
      "newpath 30 30 moveto 110 30 lineto 110 110 lineto 30 110 lineto closepath fill grestore\n"
      "gsave newpath 120 60 60 40 rectclip\n"
      "newpath 150 20 moveto 190 80 lineto 150 140 lineto 110 80 lineto closepath fill grestore\n"
      "newpath 10 140 moveto 40 140 lineto 25 120 lineto closepath fill\nshowpage\n")
ps2pdf("subpaths")
ps2pdf("clipped")
# Text in Times-Roman, which Ghostscript leaves to the reader's fonts, beside a square.
write("unembedded.ps", "%!PS\n<< /PageSize [200 80] >> setpagedevice\n/Times-Roman findfont 24 scalefont setfont\n"
      "20 30 moveto (Laser go) show\nnewpath 150 20 moveto 180 20 lineto 180 50 lineto 150 50 lineto closepath fill\n"
      "showpage\n")
ps2pdf("unembedded")


def bilevel_tiff(name, width, height, rows):
    """An uncompressed one-bit TIFF (0 is white) of packed rows."""
    data = b"".join(rows)
    entries = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 1), (262, 3, 0), (273, 4, 8 + 2 + 9 * 12 + 4),
               (277, 3, 1), (278, 4, height), (279, 4, len(data))]
    ifd = struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        ifd += struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value))
    write(name, b"II*\0" + struct.pack("<I", 8) + ifd + b"\0\0\0\0" + data)


# CCITT group 4: a 64 x 48 frame with a black square in its left half.
rows = []
for y in range(48):
    bits = [1 if (x < 2 or x > 61 or y < 2 or y > 45 or (8 <= x < 24 and 16 <= y < 32)) else 0 for x in range(64)]
    rows.append(bytes(sum(b << (7 - i) for i, b in enumerate(bits[k:k + 8])) for k in range(0, 64, 8)))
bilevel_tiff("frame.tif", 64, 48, rows)
run("tiffcp", "-c", "g4", "frame.tif", "g4.tif")
run("tiff2pdf", "-o", "g4.pdf", "g4.tif")

for scratch in ("dct.ps", "gray.ps", "indexed.ps", "inline.ps", "subpaths.ps", "clipped.ps", "unembedded.ps", "frame.tif", "g4.tif"):
    os.remove(scratch)
