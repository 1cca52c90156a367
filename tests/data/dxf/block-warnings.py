#!/usr/bin/python3
"""Writes drawings whose blocks hold what the import cannot draw (a SOLID)
with ezdxf into the folder given as the argument, and prints as JSON, per
drawing, the file and the warnings the import must give: only the blocks a
drawing inserts count.

The import test runs it at test time: /usr/bin/python3 block-warnings.py DIR
"""
import json
import os
import sys

import ezdxf


def new_drawing():
    # The default set-up defines the dimension arrow-head blocks, among them
    # _CLOSEDFILLED, a single SOLID; nothing inserts them.
    doc = ezdxf.new("R2018", setup=True)
    doc.modelspace().add_line((0, 0), (50, 0))
    return doc


def unused_arrow_block(doc):
    pass


def inserted_arrow_block(doc):
    doc.modelspace().add_blockref("_CLOSEDFILLED", (20, 20))


def nested_solid(doc):
    inner = doc.blocks.new("INNER")
    inner.add_solid([(0, 0), (5, 0), (0, 5)])
    inner.add_line((0, 0), (5, 5))
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (10, 0))
    outer.add_circle((0, 0), 3)
    # Inserted twice: the warning counts the SOLID entity, once.
    doc.modelspace().add_blockref("OUTER", (30, 30))
    doc.modelspace().add_blockref("OUTER", (60, 30))


CASES = [
    ("an unused arrow-head block", unused_arrow_block, []),
    ("an inserted arrow-head block", inserted_arrow_block, ["SOLID entities (not supported): 1"]),
    ("a SOLID in a block inside a block", nested_solid, ["SOLID entities (not supported): 1"]),
]


def main(folder):
    out = []
    for index, (name, build, warnings) in enumerate(CASES):
        doc = new_drawing()
        build(doc)
        path = os.path.join(folder, "blocks%d.dxf" % index)
        doc.saveas(path)
        out.append({"name": name, "file": path, "warnings": warnings})
    json.dump(out, sys.stdout)


main(sys.argv[1])
