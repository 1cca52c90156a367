#!/usr/bin/python3
"""Writes the DXF import fixtures with ezdxf (Debian's python3-ezdxf) and, beside
each drawing, what ezdxf itself reads from it (<name>.json): the entity counts
by type after every block insert is expanded, the extents of the geometry
(texts and dimensions left out), the header's $EXTMIN and the world centres
of every circle. The import tests compare the importer with these.

Run with Debian's interpreter from this folder: /usr/bin/python3 make-fixtures.py
"""
import json
import math

import ezdxf
from ezdxf import bbox

TEXT_TYPES = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF", "DIMENSION"}


def expand(entities):
    """Every entity with the inserts replaced by their (nested) contents."""
    for e in entities:
        if e.dxftype() == "INSERT":
            for cell in e.multi_insert():
                yield from expand(cell.virtual_entities())
            for attrib in e.attribs:
                yield attrib
        else:
            yield e


def add_blocks(doc, modern):
    inner = doc.blocks.new("INNER", base_point=(0, 0))
    inner.add_circle((2, 0), 1, dxfattribs={"color": 3})
    inner.add_line((0, 0), (4, 0), dxfattribs={"color": 3})
    outer = doc.blocks.new("OUTER", base_point=(1, 1))
    outer.add_blockref("INNER", (10, 1), dxfattribs={"rotation": 90})
    outer.add_circle((1, 1), 0.5, dxfattribs={"color": 5})
    outer.add_attdef("PART", (0, -3), dxfattribs={"height": 2})


def add_entities(doc, modern):
    msp = doc.modelspace()
    doc.layers.add("RED", color=1)
    doc.layers.add("BLUE", color=5)
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "RED"})
    msp.add_line((0, 10), (80, 10), dxfattribs={"linetype": "DASHED", "ltscale": 0.5})
    msp.add_circle((20, 40), 8, dxfattribs={"layer": "BLUE"})
    msp.add_arc((60, 40), 10, 30, 200, dxfattribs={"color": 2})
    poly = msp.add_polyline2d([(0, 60), (20, 60), (20, 80)], dxfattribs={"color": 6})
    poly.vertices[0].dxf.bulge = 0.5
    poly.close(True)
    mesh = msp.add_polyface()
    mesh.append_face([(30, 60), (40, 60), (40, 70), (30, 70)])
    mesh.append_face([(40, 60), (50, 60), (45, 68)])
    msp.add_text("Label %%d 45", dxfattribs={"height": 5, "insert": (0, 100)})
    ref = msp.add_blockref("OUTER", (120, 20), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
    ref.add_attrib("PART", "A-7", (120, 14), dxfattribs={"height": 2})
    msp.add_blockref("INNER", (150, 80), dxfattribs={
        "column_count": 3, "row_count": 2, "column_spacing": 6, "row_spacing": 5})
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(100, 0))
    dim.render()
    if modern:
        msp.add_ellipse((80, 80), major_axis=(10, 5), ratio=0.5)
        msp.add_ellipse((110, 80), major_axis=(0, 6), ratio=0.4, start_param=0, end_param=math.pi)
        msp.add_lwpolyline([(0, 120, 0), (20, 120, 1), (40, 120, 0), (40, 140, 0)], format="xyb",
                           dxfattribs={"closed": True, "color": 4})
        msp.add_spline_control_frame([(50, 120), (60, 140), (70, 120), (80, 140), (90, 125)], degree=3)
        msp.add_open_spline([(100, 120), (110, 140), (120, 120)], degree=2)
        msp.add_mtext("Two\\Plines", dxfattribs={
            "char_height": 4, "insert": (100, 100), "width": 40, "attachment_point": 5,
            "flow_direction": 1})


def write(name, version, modern):
    doc = ezdxf.new(version, setup=True)
    doc.units = 4  # millimetres
    doc.header["$INSUNITS"] = 4
    add_blocks(doc, modern)
    add_entities(doc, modern)
    msp = doc.modelspace()
    geometry = [e for e in expand(msp) if e.dxftype() not in TEXT_TYPES]
    box = bbox.extents(geometry)
    extmin = (math.floor(box.extmin.x) - 5.0, math.floor(box.extmin.y) - 5.0)
    # ezdxf writes the header extents from the model space layout.
    msp.dxf.extmin = (extmin[0], extmin[1], 0)
    msp.dxf.extmax = (box.extmax.x + 5.0, box.extmax.y + 5.0, 0)
    doc.saveas(name + ".dxf")

    counts = {}
    circles = []
    for e in expand(msp):
        kind = e.dxftype()
        if kind == "POLYLINE" and e.is_poly_face_mesh:
            kind = "POLYFACE"
        if kind == "ELLIPSE":
            kind = "ELLIPSE" if abs(abs(e.dxf.end_param - e.dxf.start_param) - math.tau) < 1e-9 else "ELLIPSE_ARC"
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "CIRCLE":
            circles.append([e.dxf.center.x - extmin[0], e.dxf.center.y - extmin[1], e.dxf.radius])
    with open(name + ".json", "w") as out:
        json.dump({
            "version": version,
            "extmin": extmin,
            "counts": counts,
            "geometry": [box.extmin.x - extmin[0], box.extmin.y - extmin[1],
                         box.extmax.x - extmin[0], box.extmax.y - extmin[1]],
            "circles": sorted(circles),
        }, out, indent=1, sort_keys=True)
        out.write("\n")


write("r12", "R12", False)
write("r2000", "R2000", True)
write("r2018", "R2018", True)
