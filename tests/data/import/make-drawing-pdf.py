#!/usr/bin/python3
# Writes drawing.pdf, the PDF fixture of the Illustrator and PDF import and a
# seed of its fuzz harness: two pages, the first with a deflated content
# stream whose length is a reference to a later object, the second with its
# content in an array. The cross-reference table holds the real offsets, so
# poppler's pdfinfo and qpdf --check accept it.
import pathlib
import zlib

content1 = b"q\n1 0 0 1 0 0 cm\n0 0 1 RG\n2 w\n72 72 m\n540 72 l\n540 720 l\n72 720 l\nh\nS\nQ\n"
content2 = b"1 0 0 rg\n100 100 200 150 re\nf\n"
packed = zlib.compress(content1, 9)
objects = [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /ArtBox [0 0 612 792] /Contents 4 0 R /Resources << >> >>",
    b"<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n" + packed + b"\nendstream",
    str(len(packed)).encode(),
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [7 0 R] >>",
    b"<< /Length " + str(len(content2)).encode() + b" >>\nstream\n" + content2 + b"\nendstream",
]
out = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += str(number).encode() + b" 0 obj\n" + body + b"\nendobj\n"
table = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for offset in offsets:
    out += b"%010d 00000 n \n" % offset
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)
pathlib.Path(__file__).with_name("drawing.pdf").write_bytes(out)
