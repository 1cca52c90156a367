#!/usr/bin/python3
"""Reads a DXF drawing the way CAD programs do (ezdxf) and prints what it
found as JSON: version, units, the audit's errors, every LAYER record name as
the file spells it (ezdxf merges duplicates, so they are counted in the text)
and the entities of model space with their geometry."""
import json
import sys

import ezdxf


def group_pairs(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def layer_records(pairs):
    names = []
    in_record = False
    for code, value in pairs:
        if code == "0":
            in_record = value == "LAYER"
        elif in_record and code == "2":
            names.append(value)
            in_record = False
    return names


def xy(p):
    return [round(p[0], 6), round(p[1], 6)]


def describe(e):
    kind = e.dxftype()
    out = {"type": kind, "layer": e.dxf.layer, "color": e.dxf.color, "handle": e.dxf.handle}
    if kind == "CIRCLE":
        out.update(center=xy(e.dxf.center), radius=e.dxf.radius)
    elif kind == "ELLIPSE":
        out.update(center=xy(e.dxf.center), major=xy(e.dxf.major_axis), ratio=e.dxf.ratio,
                   start=e.dxf.start_param, end=e.dxf.end_param,
                   span=e.construction_tool().param_span)
    elif kind == "LWPOLYLINE":
        out.update(points=[xy(p) for p in e.get_points("xy")], closed=e.closed)
    elif kind == "SPLINE":
        out.update(degree=e.dxf.degree, knots=list(e.knots), weights=list(e.weights),
                   control=[xy(p) for p in e.control_points])
    elif kind == "POLYLINE":
        out.update(closed=e.is_closed,
                   vertices=[xy(v.dxf.location) + [round(v.dxf.bulge, 8)] for v in e.vertices],
                   vertexLayers=sorted({v.dxf.layer for v in e.vertices}))
    return out


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    result = {
        "version": doc.dxfversion,
        "insunits": doc.header.get("$INSUNITS", 0),
        "handseed": doc.header.get("$HANDSEED", ""),
        "auditErrors": [str(e.message) for e in auditor.errors],
        "layerRecords": layer_records(group_pairs(path)),
        "entities": [describe(e) for e in doc.modelspace()],
    }
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv[1])
