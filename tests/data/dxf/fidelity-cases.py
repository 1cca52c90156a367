#!/usr/bin/python3
"""Writes one small DXF drawing per import case with ezdxf into the folder
given as the argument, and prints as JSON what ezdxf itself makes of each:
the entity's true colour where it has one (ezdxf prefers it to the
colour index) and its
outline flattened finely in world coordinates (the header extents are the
origin, so these are the importer's coordinates too).

The import test runs it at test time: /usr/bin/python3 fidelity-cases.py DIR
"""
import json
import math
import os
import sys

import ezdxf

FINE = 0.0002  # mm between ezdxf's flattening and the exact curve


def ellipse_points(e):
    tool = e.construction_tool()
    span = tool.param_span
    count = 2000
    params = [tool.start_param + span * i / count for i in range(count + 1)]
    return list(tool.vertices(params))


def spline_points(e):
    return list(e.construction_tool().flattening(FINE, segments=16))


def mirrored_ellipse(msp):
    return msp.add_ellipse((40, 30), major_axis=(20, 5), ratio=0.5,
                           dxfattribs={"extrusion": (0, 0, -1)})


def mirrored_elliptic_arc(msp):
    return msp.add_ellipse((60, 40), major_axis=(10, 12), ratio=0.3, start_param=0.4, end_param=2.9,
                           dxfattribs={"extrusion": (0, 0, -1)})


def fit_points_with_tangents(msp):
    spline = msp.add_spline([(10, 10), (30, 40), (50, 20), (80, 45), (100, 15)])
    spline.dxf.start_tangent = (0, 1, 0)
    spline.dxf.end_tangent = (1, -1, 0)
    return spline


def fit_points_estimated(msp):
    return msp.add_spline([(10, 60), (25, 80), (45, 65), (60, 90), (90, 70), (110, 85)])


def degree_five(msp):
    return msp.add_open_spline([(10, 10), (30, 60), (50, 0), (70, 70), (90, 10), (110, 50), (130, 20)], degree=5)


def weighted_cubic(msp):
    return msp.add_rational_spline([(10, 10), (30, 60), (60, 60), (80, 10), (100, 40)], weights=[1, 3, 0.5, 2, 1],
                                   degree=3)


def true_colour(msp):
    line = msp.add_line((10, 10), (60, 30), dxfattribs={"color": 1})
    line.rgb = (18, 120, 200)
    return line


def everything(msp):
    """Every case in one drawing, with a HATCH, which the import cannot take."""
    made = [add(msp) for add, _ in list(CASES.values())]
    hatch = msp.add_hatch(color=3)
    hatch.paths.add_polyline_path([(150, 150), (190, 150), (190, 190)], is_closed=True)
    return made


CASES = {
    "mirrored ellipse": (mirrored_ellipse, ellipse_points),
    "mirrored elliptic arc": (mirrored_elliptic_arc, ellipse_points),
    "fit points with tangents": (fit_points_with_tangents, spline_points),
    "fit points, tangents estimated": (fit_points_estimated, spline_points),
    "degree five": (degree_five, spline_points),
    "weighted cubic": (weighted_cubic, spline_points),
    "true colour before the index": (true_colour, lambda e: [e.dxf.start, e.dxf.end]),
}


def main(folder):
    out = []
    cases = dict(CASES)
    cases["every construct in one drawing"] = (everything, None)
    for index, (name, (add, flatten)) in enumerate(cases.items()):
        doc = ezdxf.new("R2018")
        doc.header["$INSUNITS"] = 4
        msp = doc.modelspace()
        msp.dxf.extmin = (0, 0, 0)
        msp.dxf.extmax = (200, 200, 0)
        doc.header["$EXTMIN"] = (0, 0, 0)
        doc.header["$EXTMAX"] = (200, 200, 0)
        made = add(msp)
        entities = made if isinstance(made, list) else [made]
        flattens = [f for _, f in list(CASES.values())] if flatten is None else [flatten]
        path = os.path.join(folder, "case%d.dxf" % index)
        doc.saveas(path)
        out.append({
            "name": name,
            "file": path,
            "colour": list(made.rgb) if flatten and made.rgb is not None else None,
            "outlines": [[[p.x, p.y] for p in f(e)] for e, f in zip(entities, flattens)],
            "warnings": ["HATCH entities (not supported): 1"] if flatten is None else [],
        })
    json.dump(out, sys.stdout)


main(sys.argv[1])
