#!/usr/bin/python3
"""Writes settings bundles that attack their importer, for the import's tests.

    make_hostile_bundles.py FOLDER [--program-version X.Y.Z]

Every bundle has a valid manifest "CorvaneSoftware.json" (written last, as the
export writes it) and, beside its hostile items, good ones that must still
import. The program version in the manifest is 1.6.0 (the oldest one read)
unless --program-version names another. Only the standard library is used
(zipfile, and zlib and struct for the archives zipfile cannot lay out);
bundles are written as new files into FOLDER, which is made when missing.
The names below are the files written.

names.qvzip       Material libraries whose names leave their folder. Archive
                  entries named "../x.clb", "/x.clb", "sub/x.clb" and ".."
                  (each its item's "filename" and "source"), then entries with
                  plain names "source-1.clb" ... "source-4.clb" whose "source"
                  is one of those four names, and an art library
                  "art-source.qvart" whose "source" is "../../x.qvart". Good:
                  "Steel.clb" (a material library, source "Steel.clb").
                  Every hostile item is "error"; Steel.clb imports.

link.qvzip        "Linked.clb", a material library entry stored as a symbolic
                  link (Unix mode 0120777) whose content is the target path
                  "/etc/passwd". Good: "Steel.clb". Linked.clb is "error".

bomb.qvzip        "Bomb.clb", a material library entry of 200 MB of zeros
                  (deflated to about 200 kB) that the manifest and both
                  headers of the archive declare as 10 bytes. Good:
                  "Steel.clb". Reading Bomb.clb fails at the size limit.

overlap.qvzip     Three art libraries "Art One", "Art Two" and "Art Three"
                  ("ArtOne.qvart", "ArtTwo.qvart", "ArtThree.qvart") whose
                  central directory records all point at one local header and
                  its deflated stream (16 MiB of zeros); the manifest and the
                  directory state 8 bytes for each. Good: "Steel.clb". Every
                  art library is refused unread: its bytes are another's.

inflates.qvzip    "Big Art" ("Big.qvart"), an art library entry of 64 MiB of
                  zeros that the manifest and both headers declare as 8 bytes.
                  Good: "Steel.clb". Reading it stops as it passes 8 bytes.
                  Beside them, outside the manifest, "Zeros.bin": 8 MiB of
                  zeros, its size stated as it is, which inflate about a
                  thousand times their packed size.

settings.qvzip    "settings.qvprefs", preferences that carry the local keys an
                  export never writes: "DeviceList" (one device "Bundle Settings
                  Device"), "RecentFiles" ["/etc/passwd"], "LastImportPath"
                  "/etc", "WindowPosX" 12345, besides "DefaultFontName"
                  "Hostile Bundle Font" (a key the import takes). Good: the
                  device entry "GOODDEV001.qvdev" ("Bundle Laser").

correction.qvzip  Device "CORDEV0001.qvdev" ("Hostile Galvo") whose correction
                  file is named "a./../../b" (its suffix after the last dot is
                  "/../../b"), and "CORDEV0002.qvdev" ("Autostart Galvo") with
                  "../../.config/autostart/x.desktop". Good: "CORDEV0003.qvdev"
                  ("Good Galvo") with "lens.cor". Each correction file holds
                  its own bytes; all three land in "CorFiles" only.

many.qvzip        20,000 archive entries "e00000.txt" ... "e19999.txt" (empty,
                  stored) and a manifest with one material library of them:
                  more entries than a bundle may hold, so nothing is read.

claims.qvzip      "Steel.clb" and three entries "claim-1.bin" ... "claim-3.bin"
                  of one byte each whose headers declare 4,294,967,294 bytes:
                  more than a bundle may hold together (8 GiB), so nothing is
                  read.

long-manifest.qvzip  One library entry "Steel.clb" and a manifest array of
                  10,001 elements (all naming it; about 500 kB, within the
                  1 MiB a manifest may take): more elements than a bundle may
                  hold, so nothing is read.

two-ends.qvzip    Two end records, each naming a directory of 7 records:
                  "Steel.clb", five art entries and the manifest. The first
                  directory's five records are all "Art1.qvart" and point at
                  one local header and its stream (1 MiB of zeros, 1 MiB
                  stated, deflated to about 1 kB): libzip takes it (the first
                  that holds together). The second's five are "Art1.qvart" to
                  "Art5.qvart", one byte each, each alone: a reader that takes
                  the last end record sees nothing shared. The manifest names
                  the five art libraries "Art One" ... "Art Five" by the
                  second directory's names. Nothing is read.

zip64-decoy.qvzip A plain end record (no field saturated) naming a decoy
                  directory like two-ends.qvzip's second, and before it a
                  zip64 locator and end record naming the real one: "Steel.clb",
                  "Art1.qvart" ... "Art5.qvart" pointing at one stream of
                  1 MiB of zeros, and the manifest. libzip takes the zip64
                  record. Nothing is read.

named-many.qvzip  One material library entry "Shared.clb" of 1 MiB (a library
                  padded with blanks, deflated to about 1 kB) and a manifest of
                  50 material library items "Shared 1" ... "Shared 50" all
                  naming it (as "filename" and "source"), and "Steel.clb". The
                  first item and Steel.clb import; the others name an entry
                  another item named.

padded.qvzip      One material library entry "Padded.clb": 8 MiB of zeros
                  deflated and padded with empty stored blocks to 99 times
                  less than it inflates to (just within the ratio a bundle may
                  have), its size stated as it is, and 20 items "Padded 1"
                  ... "Padded 20" naming it, and "Steel.clb". The first item
                  and Steel.clb import.
"""
import argparse
import base64
import json
import os
import struct
import zipfile
import zlib

STEEL = (b'<?xml version="1.0" encoding="UTF-8"?>\n'
         b'<CorvaneLibrary DisplayName="Steel">\n</CorvaneLibrary>\n')


def library_entry(filename, source=None, name=None):
    return {"action": "import-cutlib", "name": name or filename, "group": "Material Libraries",
            "icon": "filetype:material-library", "filename": filename,
            "source": source if source is not None else filename, "size": len(STEEL)}


def device_record(guid, name, correction=None, correction_bytes=b""):
    record = {"Name": "GRBL", "Type": "Serial", "DisplayName": name, "GUID": guid,
              "Width": 400, "Height": 300, "Settings": {}}
    if correction is not None:
        record["Settings"]["CorrectionFile"] = correction
        record["Settings"]["CorrectionData"] = base64.b64encode(correction_bytes).decode("ascii")
    return record


def device_entry(guid, name):
    return {"action": "import-device", "name": name, "group": "Devices", "icon": "protocol:GRBL",
            "filename": guid + ".qvdev", "source": guid + ".qvdev"}


def device_file(record):
    return json.dumps({"DeviceList": [record]}, indent=4).encode("utf-8")


class Bundle:
    """A bundle being written: entries first, the manifest last."""

    def __init__(self, folder, name, version):
        self.path = os.path.join(folder, name)
        self.version = version
        self.manifest = []
        if os.path.lexists(self.path):
            os.remove(self.path)
        self.archive = zipfile.ZipFile(self.path, "x", zipfile.ZIP_DEFLATED)

    def add(self, entry_name, data, manifest_entry=None, mode=0o100644):
        info = zipfile.ZipInfo(entry_name, date_time=(2026, 12, 1, 12, 0, 0))
        info.create_system = 3  # Unix: the mode is in the high 16 bits
        info.external_attr = mode << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        self.archive.writestr(info, data)
        if manifest_entry is not None:
            self.manifest.append(manifest_entry)

    def close(self, manifest=None, indent=4):
        body = {"CorvaneSoftware": {"version": {"Bundle": "1.0", "Corvane": self.version},
                                    "manifest": self.manifest if manifest is None else manifest,
                                    "guid": "HostileBnd"}}
        self.add("CorvaneSoftware.json", json.dumps(body, indent=indent).encode("utf-8"))
        self.archive.close()


def write_names(folder, version):
    bundle = Bundle(folder, "names.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    hostile = ["../x.clb", "/x.clb", "sub/x.clb", ".."]
    for name in hostile:
        bundle.add(name, STEEL, library_entry(name, name="named " + name))
    for number, name in enumerate(hostile, 1):
        plain = "source-%d.clb" % number
        bundle.add(plain, STEEL, library_entry(plain, source=name))
    bundle.add("art-source.qvart", b"not an art library",
               {"action": "import-artlib", "name": "Art Source", "group": "Art Libraries",
                "icon": "filetype:art-library", "filename": "art-source.qvart",
                "source": "../../x.qvart", "size": 18})
    bundle.close()


def write_link(folder, version):
    bundle = Bundle(folder, "link.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    bundle.add("Linked.clb", b"/etc/passwd", library_entry("Linked.clb"), mode=0o120777)
    bundle.close()


def declare_size(path, entry_name, size):
    """Makes the local header and the central directory of one entry state
    size as its uncompressed size."""
    with open(path, "r+b") as archive:
        data = bytearray(archive.read())
        name = entry_name.encode("utf-8")
        # (signature, offset of the name length, of the name, of the size)
        for signature, length_at, name_at, size_at in ((b"PK\x03\x04", 26, 30, 22), (b"PK\x01\x02", 28, 46, 24)):
            header = data.find(signature)
            while header >= 0:
                name_length, = struct.unpack_from("<H", data, header + length_at)
                if data[header + name_at:header + name_at + name_length] == name:
                    struct.pack_into("<I", data, header + size_at, size)
                    break
                header = data.find(signature, header + 4)
        archive.seek(0)
        archive.write(data)


def write_bomb(folder, version):
    bundle = Bundle(folder, "bomb.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    info = zipfile.ZipInfo("Bomb.clb", date_time=(2026, 12, 1, 12, 0, 0))
    info.create_system = 3
    info.external_attr = 0o100644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    chunk = bytes(1 << 20)
    with bundle.archive.open(info, "w") as entry:  # streamed: 200 MB never sit in memory
        for _ in range(200):
            entry.write(chunk)
    entry = library_entry("Bomb.clb")
    entry["size"] = 10
    bundle.manifest.append(entry)
    bundle.close()
    declare_size(bundle.path, "Bomb.clb", 10)


def art_entry(filename, name, size):
    return {"action": "import-artlib", "name": name, "group": "Art Libraries", "icon": "filetype:art-library",
            "filename": filename, "source": filename, "size": size}


def add_zeros(bundle, entry_name, mebibytes):
    info = zipfile.ZipInfo(entry_name, date_time=(2026, 12, 1, 12, 0, 0))
    info.create_system = 3
    info.external_attr = 0o100644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    chunk = bytes(1 << 20)
    with bundle.archive.open(info, "w") as entry:  # streamed: nothing large sits in memory
        for _ in range(mebibytes):
            entry.write(chunk)


def share_entry(path, entry_name, copies):
    """Adds central directory records named by copies that point at entry_name's
    local header, after the existing ones."""
    with open(path, "r+b") as archive:
        data = bytearray(archive.read())
        end = data.rfind(b"PK\x05\x06")
        count, size, offset = struct.unpack_from("<HIL", data, end + 10)
        directory = bytes(data[offset:offset + size])
        name = entry_name.encode("utf-8")
        at = 0
        while at < len(directory):
            name_length, extra_length, comment_length = struct.unpack_from("<HHH", directory, at + 28)
            record_end = at + 46 + name_length + extra_length + comment_length
            if directory[at + 46:at + 46 + name_length] == name:
                record = directory[at:record_end]
                break
            at = record_end
        extra = b""
        for copy in copies:
            copy_name = copy.encode("utf-8")
            copied = bytearray(record[:46]) + copy_name + record[46 + name_length:]
            struct.pack_into("<H", copied, 28, len(copy_name))
            extra += bytes(copied)
        directory += extra
        tail = bytearray(data[end:end + 22])
        struct.pack_into("<HHIL", tail, 8, count + len(copies), count + len(copies), len(directory), offset)
        archive.seek(0)
        archive.truncate()
        archive.write(bytes(data[:offset]) + directory + bytes(tail))


def write_overlap(folder, version):
    bundle = Bundle(folder, "overlap.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    add_zeros(bundle, "ArtOne.qvart", 16)
    for filename, name in (("ArtOne.qvart", "Art One"), ("ArtTwo.qvart", "Art Two"),
                           ("ArtThree.qvart", "Art Three")):
        bundle.manifest.append(art_entry(filename, name, 8))
    bundle.close()
    declare_size(bundle.path, "ArtOne.qvart", 8)
    share_entry(bundle.path, "ArtOne.qvart", ["ArtTwo.qvart", "ArtThree.qvart"])


def write_inflates(folder, version):
    bundle = Bundle(folder, "inflates.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    add_zeros(bundle, "Big.qvart", 64)
    bundle.manifest.append(art_entry("Big.qvart", "Big Art", 8))
    add_zeros(bundle, "Zeros.bin", 8)
    bundle.close()
    declare_size(bundle.path, "Big.qvart", 8)


def write_settings(folder, version):
    bundle = Bundle(folder, "settings.qvzip", version)
    preferences = {"DefaultFontName": "Hostile Bundle Font",
                   "DeviceList": [device_record("SETDEV0001", "Bundle Settings Device")],
                   "RecentFiles": ["/etc/passwd"], "LastImportPath": "/etc", "WindowPosX": 12345}
    bundle.add("settings.qvprefs", json.dumps(preferences, indent=4).encode("utf-8"),
               {"action": "import-settings", "name": "Settings", "group": "Application",
                "icon": "filetype:preferences", "filename": "settings.qvprefs", "source": "settings.qvprefs"})
    bundle.add("GOODDEV001.qvdev", device_file(device_record("GOODDEV001", "Bundle Laser")),
               device_entry("GOODDEV001", "Bundle Laser"))
    bundle.close()


def write_correction(folder, version):
    bundle = Bundle(folder, "correction.qvzip", version)
    devices = [("CORDEV0001", "Hostile Galvo", "a./../../b", b"hostile correction 1"),
               ("CORDEV0002", "Autostart Galvo", "../../.config/autostart/x.desktop", b"[Desktop Entry]\n"),
               ("CORDEV0003", "Good Galvo", "lens.cor", b"good correction")]
    for guid, name, correction, data in devices:
        bundle.add(guid + ".qvdev", device_file(device_record(guid, name, correction, data)),
                   device_entry(guid, name))
    bundle.close()


def write_many(folder, version):
    bundle = Bundle(folder, "many.qvzip", version)
    bundle.archive.close()
    with zipfile.ZipFile(bundle.path, "a", zipfile.ZIP_STORED) as archive:
        for number in range(20000):
            archive.writestr("e%05d.txt" % number, b"")
    bundle.archive = zipfile.ZipFile(bundle.path, "a", zipfile.ZIP_DEFLATED)
    bundle.manifest.append(library_entry("e00000.txt"))
    bundle.close()


def write_claims(folder, version):
    bundle = Bundle(folder, "claims.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    names = ["claim-%d.bin" % number for number in range(1, 4)]
    for name in names:
        bundle.add(name, b"x")
    bundle.close()
    for name in names:
        declare_size(bundle.path, name, 0xFFFFFFFE)


def write_long_manifest(folder, version):
    bundle = Bundle(folder, "long-manifest.qvzip", version)
    bundle.add("Steel.clb", STEEL)
    # Short and unindented, so the manifest stays within the 1 MiB a manifest may take.
    bundle.close([{"action": "import-cutlib", "filename": "Steel.clb"}] * 10001, indent=None)


class RawZip:
    """An archive laid out byte by byte: local entries, then directories and end records as the
    caller places them (what zipfile cannot write)."""

    def __init__(self):
        self.data = bytearray()

    def entry(self, name, payload, packed=None):
        """A deflated local entry (packed: its stream, when not payload deflated as usual)."""
        if packed is None:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = packer.compress(payload) + packer.flush()
        encoded = name.encode("utf-8")
        record = {"name": encoded, "crc": zlib.crc32(payload), "packed": len(packed), "size": len(payload),
                  "offset": len(self.data)}
        self.data += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, record["crc"], len(packed),
                                 len(payload), len(encoded), 0) + encoded + packed
        return record

    def directory(self, records, names=None):
        """Central records for the entries (under other names when given); returns (offset, size)."""
        names = names or [record["name"].decode("utf-8") for record in records]
        at = len(self.data)
        for record, name in zip(records, names):
            encoded = name.encode("utf-8")
            self.data += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x0314, 20, 0, 8, 0, 0x21, record["crc"],
                                     record["packed"], record["size"], len(encoded), 0, 0, 0, 0,
                                     0o100644 << 16, record["offset"]) + encoded
        return at, len(self.data) - at

    def end(self, count, directory):
        self.data += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, directory[1], directory[0], 0)

    def zip64_end(self, count, directory):
        """A zip64 end record and the locator that names it."""
        at = len(self.data)
        self.data += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, directory[1],
                                 directory[0])
        self.data += struct.pack("<IIQI", 0x07064B50, 0, at, 1)

    def write(self, folder, name):
        with open(os.path.join(folder, name), "wb") as archive:
            archive.write(bytes(self.data))


def manifest_bytes(entries, version):
    return json.dumps({"CorvaneSoftware": {"version": {"Bundle": "1.0", "Corvane": version}, "manifest": entries,
                                           "guid": "HostileBnd"}}, indent=4).encode("utf-8")


ART_NAMES = ["Art%d.qvart" % number for number in range(1, 6)]
ART_TITLES = ["Art One", "Art Two", "Art Three", "Art Four", "Art Five"]


def shared_art_manifest(version):
    return manifest_bytes([library_entry("Steel.clb")] +
                          [art_entry(name, title, 1 << 20) for name, title in zip(ART_NAMES, ART_TITLES)], version)


def shared_art_archive(version):
    """The entries of two-ends.qvzip and zip64-decoy.qvzip: Steel.clb, the five decoys of one byte
    each, the one shared stream of 1 MiB and the manifest, as (archive, steel, decoys, shared,
    manifest)."""
    archive = RawZip()
    steel = archive.entry("Steel.clb", STEEL)
    decoys = [archive.entry(name, b"x") for name in ART_NAMES]
    shared = archive.entry("Art1.qvart", bytes(1 << 20))
    manifest = archive.entry("CorvaneSoftware.json", shared_art_manifest(version))
    return archive, steel, decoys, shared, manifest


def write_two_ends(folder, version):
    archive, steel, decoys, shared, manifest = shared_art_archive(version)
    # libzip takes the first end record whose directory holds together: every record's name is
    # its local header's, so the shared one is named alike five times.
    archive.end(7, archive.directory([steel] + [shared] * 5 + [manifest]))
    archive.end(7, archive.directory([steel] + decoys + [manifest]))
    archive.write(folder, "two-ends.qvzip")


def write_zip64_decoy(folder, version):
    archive, steel, decoys, shared, manifest = shared_art_archive(version)
    real = archive.directory([steel] + [shared] * 5 + [manifest],
                             ["Steel.clb"] + ART_NAMES + ["CorvaneSoftware.json"])
    decoy = archive.directory([steel] + decoys + [manifest])
    archive.zip64_end(7, real)
    archive.end(7, decoy)
    archive.write(folder, "zip64-decoy.qvzip")


def write_named_many(folder, version):
    bundle = Bundle(folder, "named-many.qvzip", version)
    bundle.add("Steel.clb", STEEL, library_entry("Steel.clb"))
    head = b'<?xml version="1.0" encoding="UTF-8"?>\n<CorvaneLibrary DisplayName="Shared">\n'
    tail = b"</CorvaneLibrary>\n"
    bundle.add("Shared.clb", head + b" " * ((1 << 20) - len(head) - len(tail)) + tail)
    for number in range(1, 51):
        entry = library_entry("Shared.clb", name="Shared %d" % number)
        entry["size"] = 1 << 20
        bundle.manifest.append(entry)
    bundle.close()


def padded_zeros(size, ratio):
    """A raw deflate stream of size zeros, padded with empty stored blocks until it is just over
    size / ratio bytes long."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    stream = packer.compress(bytes(size)) + packer.flush(zlib.Z_SYNC_FLUSH)
    # At a byte boundary an empty stored block is one byte of its 3 header bits (not final,
    # stored) and padding, then LEN 0 and NLEN 0xFFFF.
    empty = b"\x00\x00\x00\xff\xff"
    wanted = size // ratio + 1
    while len(stream) + len(empty) < wanted:
        stream += empty
    return stream + packer.flush(zlib.Z_FINISH)


def write_padded(folder, version):
    archive = RawZip()
    steel = archive.entry("Steel.clb", STEEL)
    size = 8 << 20
    padded = archive.entry("Padded.clb", bytes(size), padded_zeros(size, 99))
    items = [library_entry("Steel.clb")]
    for number in range(1, 21):
        entry = library_entry("Padded.clb", name="Padded %d" % number)
        entry["size"] = size
        items.append(entry)
    manifest = archive.entry("CorvaneSoftware.json", manifest_bytes(items, version))
    archive.end(3, archive.directory([steel, padded, manifest]))
    archive.write(folder, "padded.qvzip")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--program-version", default="1.6.0")
    arguments = parser.parse_args()
    os.makedirs(arguments.folder, exist_ok=True)
    for write in (write_names, write_link, write_bomb, write_overlap, write_inflates, write_settings,
                  write_correction, write_many, write_claims, write_long_manifest, write_two_ends,
                  write_zip64_decoy, write_named_many, write_padded):
        write(arguments.folder, arguments.program_version)


if __name__ == "__main__":
    main()
