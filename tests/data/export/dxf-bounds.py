#!/usr/bin/python3
"""Reads a DXF drawing with ezdxf and prints, as JSON, the audit's errors and
the bounding box of every model-space entity as ezdxf works it out from the
entity's own geometry (curves exactly, not from their control points)."""
import json
import sys

import ezdxf
from ezdxf import bbox


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    boxes = []
    for entity in doc.modelspace():
        box = bbox.extents([entity])
        if box.has_data:
            boxes.append([box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y])
    print(json.dumps({"auditErrors": [str(e.message) for e in auditor.errors], "boxes": boxes}))


if __name__ == "__main__":
    main(sys.argv[1])
