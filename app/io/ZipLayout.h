#pragma once

#include <QList>
#include <QtGlobal>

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

// One placement per central directory record, in the directory's order (the
// order of libzip's indexes); empty when the directory cannot be found or
// read, or holds more than maxEntries records.
QList<Placement> entryPlacements(QIODevice& archive, qint64 maxEntries);

} // namespace zip_layout
