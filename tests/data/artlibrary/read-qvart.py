#!/usr/bin/python3
"""Reads an art library file ("qvart") straight from its byte layout and prints
what it holds as JSON, for the tests to check:

  header:  table offset, entry count (big-endian signed 32-bit)
  data:    per entry its thumbnail bytes, then its data bytes
  table:   count records of 136 bytes: 52 UTF-16BE name units (zero padded),
           thumbnail offset, thumbnail size, data offset, data size (int32),
           width, height (big-endian doubles)

The data is a 32-bit big-endian length of the shapes document followed by a
zlib stream. Each entry's inflated document is written to OUTDIR/<k>.xml.

    read-qvart.py LIBRARY OUTDIR
"""
import json
import os
import struct
import sys
import zlib


def main():
    library, outdir = sys.argv[1], sys.argv[2]
    with open(library, "rb") as f:
        data = f.read()
    table_offset, count = struct.unpack(">ii", data[:8])
    entries = []
    for k in range(count):
        record = data[table_offset + 136 * k: table_offset + 136 * (k + 1)]
        units = struct.unpack(">52H", record[:104])
        name = "".join(map(chr, units)).split("\0", 1)[0]
        thumb_offset, thumb_size, data_offset, data_size = struct.unpack(">iiii", record[104:120])
        width, height = struct.unpack(">dd", record[120:136])
        thumbnail = data[thumb_offset:thumb_offset + thumb_size]
        packed = data[data_offset:data_offset + data_size]
        stated = struct.unpack(">I", packed[:4])[0]
        document = zlib.decompress(packed[4:])
        xml_path = os.path.join(outdir, "%d.xml" % k)
        with open(xml_path, "wb") as out:
            out.write(document)
        entries.append({
            "name": name,
            "thumbnailOffset": thumb_offset, "thumbnailSize": thumb_size,
            "dataOffset": data_offset, "dataSize": data_size,
            "width": width, "height": height,
            "thumbnailIsPng": thumbnail.startswith(b"\x89PNG\r\n\x1a\n"),
            "statedSize": stated, "inflatedSize": len(document),
            "xml": xml_path,
        })
    json.dump({"tableOffset": table_offset, "count": count, "fileSize": len(data), "entries": entries}, sys.stdout)


if __name__ == "__main__":
    main()
