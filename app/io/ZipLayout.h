#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

class QIODevice;

// Where each entry's bytes lie in a zip archive, read from its central
// directory and each entry's local header (zip64 records and fields
// included). libzip reads an entry wherever the directory points, so two
// entries may share one deflated stream: a small archive then extracts its
// stream once for every entry that points at it. This says which entries do.
namespace zip_layout {

enum class Placement {
    Alone,      // its header and data overlap no other entry's and end before the directory
    Overlapping, // its bytes are also another entry's
    Outside,    // its local header is missing or its data runs into the directory or past the end
};

// One central directory record: where its entry lies, and what it states, so that a reader
// can tell that it follows the same directory.
struct EntryRecord {
    Placement placement = Placement::Alone;
    QByteArray name; // as stored
    quint64 size = 0;
    quint64 compressed = 0;
};

// One record per central directory record, in the directory's order (the
// order of libzip's indexes); none when the directory cannot be found or
// read, holds more than maxEntries records, or is not the archive's only
// one: two end records that could each be taken, or a zip64 end record whose
// plain record names another directory (readers differ in which they take).
std::optional<QList<EntryRecord>> readEntries(QIODevice& archive, qint64 maxEntries);

} // namespace zip_layout
