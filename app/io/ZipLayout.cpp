#include "io/ZipLayout.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace zip_layout {

namespace {

constexpr qint64 endRecordBytes = 22;
constexpr qint64 maxCommentBytes = 0xFFFF;
constexpr qint64 zip64LocatorBytes = 20;
constexpr qint64 zip64EndRecordBytes = 56;
constexpr qint64 centralRecordBytes = 46;
constexpr qint64 localHeaderBytes = 30;
constexpr quint32 saturated32 = 0xFFFFFFFF;
constexpr quint16 zip64ExtraId = 0x0001;

const QByteArray endSignature("PK\x05\x06", 4);
const QByteArray zip64LocatorSignature("PK\x06\x07", 4);
const QByteArray zip64EndSignature("PK\x06\x06", 4);
const QByteArray centralSignature("PK\x01\x02", 4);
const QByteArray localSignature("PK\x03\x04", 4);

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint64 u64(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// Exactly size bytes at offset, else empty.
QByteArray readAt(QIODevice& device, quint64 offset, qint64 size)
{
    if (offset > quint64(std::numeric_limits<qint64>::max()) || !device.seek(qint64(offset)))
        return {};
    QByteArray bytes = device.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

struct Directory {
    quint64 offset = 0;
    quint64 entries = 0;
    quint64 size = 0;
};

constexpr quint16 saturated16 = 0xFFFF;

// The zip64 end record's directory named by the locator before the end record at endAt; none
// when there is no locator, and an empty optional inside when the locator names no zip64 record.
std::optional<std::optional<Directory>> zip64Directory(QIODevice& device, qint64 endAt)
{
    if (endAt < zip64LocatorBytes)
        return std::nullopt;
    const QByteArray locator = readAt(device, quint64(endAt - zip64LocatorBytes), zip64LocatorBytes);
    if (!locator.startsWith(zip64LocatorSignature))
        return std::nullopt;
    const QByteArray record = readAt(device, u64(locator, 8), zip64EndRecordBytes);
    if (!record.startsWith(zip64EndSignature))
        return std::optional<Directory>();
    return std::optional<Directory>(Directory{u64(record, 48), u64(record, 32), u64(record, 40)});
}

// Whether a directory could stand before the end record at endAt: a reader takes no other.
bool endsBefore(const Directory& directory, qint64 endAt)
{
    return directory.offset <= quint64(endAt) && directory.size <= quint64(endAt) - directory.offset;
}

// The directory the end record at `at` of the tail names, by its zip64 record when a locator
// stands before it; none when it names none a reader could take.
std::optional<Directory> recordDirectory(QIODevice& device, const QByteArray& tail, qsizetype at, qint64 endAt)
{
    const Directory plain{u32(tail, at + 16), u16(tail, at + 10), u32(tail, at + 12)};
    const std::optional<std::optional<Directory>> zip64 = zip64Directory(device, endAt);
    if (!zip64) {
        const bool saturated = plain.entries == saturated16 || plain.offset == saturated32 || plain.size == saturated32;
        return !saturated && endsBefore(plain, endAt) ? std::optional<Directory>(plain) : std::nullopt;
    }
    if (!*zip64 || !endsBefore(**zip64, endAt))
        return std::nullopt;
    return *zip64;
}

// The plain record's fields that are not saturated say what the zip64 record says.
bool agreesWithZip64(const QByteArray& tail, qsizetype at, const Directory& zip64)
{
    const quint16 entries = u16(tail, at + 10);
    const quint32 size = u32(tail, at + 12);
    const quint32 offset = u32(tail, at + 16);
    return (entries == saturated16 || entries == zip64.entries) && (size == saturated32 || size == zip64.size)
           && (offset == saturated32 || offset == zip64.offset);
}

// The one directory of the archive. Readers differ in which end record they take when there
// are several (libzip the first that holds together, others the last), and in whether a zip64
// locator or the plain record wins: an archive whose end records could name two directories
// has none here, so that what is checked is what is extracted.
std::optional<Directory> findDirectory(QIODevice& device)
{
    const qint64 size = device.size();
    const qint64 tailBytes = std::min(size, zip64LocatorBytes + endRecordBytes + maxCommentBytes);
    const QByteArray tail = readAt(device, quint64(size - tailBytes), tailBytes);
    std::optional<Directory> found;
    qsizetype foundAt = -1;
    for (qsizetype at = tail.indexOf(endSignature); at >= 0 && at <= tail.size() - endRecordBytes;
         at = tail.indexOf(endSignature, at + 1)) {
        const std::optional<Directory> directory = recordDirectory(device, tail, at, size - tailBytes + at);
        if (!directory)
            continue;
        if (found)
            return std::nullopt; // two end records
        found = directory;
        foundAt = at;
    }
    if (found && !agreesWithZip64(tail, foundAt, *found))
        return std::nullopt; // the plain record names another directory than its zip64 one
    return found;
}

struct Span {
    quint64 start = 0;
    quint64 end = 0; // past the data
    bool inside = false;
    EntryRecord record;
};

// The zip64 extra field's sizes and offset, for those the record left saturated.
void applyZip64Extra(const QByteArray& extra, quint64& size, quint64& compressed, quint64& offset)
{
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 id = u16(extra, at);
        const qsizetype length = u16(extra, at + 2);
        const qsizetype dataAt = at + 4;
        at = dataAt + length;
        if (id != zip64ExtraId || at > extra.size())
            continue;
        qsizetype field = dataAt;
        for (quint64* value : {&size, &compressed, &offset}) {
            if (*value != saturated32)
                continue;
            if (field + 8 > at)
                return;
            *value = u64(extra, field);
            field += 8;
        }
        return;
    }
}

// The entry's local header and data, by the central record at position (moved past it).
std::optional<Span> readEntry(QIODevice& device, quint64& position, quint64 directoryOffset)
{
    const QByteArray record = readAt(device, position, centralRecordBytes);
    if (!record.startsWith(centralSignature))
        return std::nullopt;
    const qint64 nameBytes = u16(record, 28);
    const qint64 extraBytes = u16(record, 30);
    const qint64 commentBytes = u16(record, 32);
    const QByteArray name = readAt(device, position + centralRecordBytes, nameBytes);
    const QByteArray extra = readAt(device, position + centralRecordBytes + quint64(nameBytes), extraBytes);
    if (name.size() != nameBytes || extra.size() != extraBytes)
        return std::nullopt;
    position += quint64(centralRecordBytes + nameBytes + extraBytes + commentBytes);
    quint64 size = u32(record, 24);
    quint64 compressed = u32(record, 20);
    quint64 offset = u32(record, 42);
    applyZip64Extra(extra, size, compressed, offset);

    Span span{offset, offset, false, {Placement::Alone, name, size, compressed}};
    const QByteArray local = readAt(device, offset, localHeaderBytes);
    if (!local.startsWith(localSignature))
        return span;
    const quint64 dataAt = offset + localHeaderBytes + u16(local, 26) + u16(local, 28);
    if (compressed > directoryOffset || dataAt > directoryOffset - compressed)
        return span;
    span.end = dataAt + compressed;
    span.inside = true;
    return span;
}

} // namespace

std::optional<QList<EntryRecord>> readEntries(QIODevice& archive, qint64 maxEntries)
{
    const std::optional<Directory> directory = findDirectory(archive);
    if (!directory || directory->entries > quint64(std::max<qint64>(maxEntries, 0)))
        return std::nullopt;
    QList<Span> spans;
    quint64 position = directory->offset;
    for (quint64 n = 0; n < directory->entries; ++n) {
        const std::optional<Span> span = readEntry(archive, position, directory->offset);
        if (!span)
            return std::nullopt;
        spans.append(*span);
    }
    QList<qsizetype> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return spans[a].start < spans[b].start; });
    // In the order of their starts, an entry that starts before the furthest end so far overlaps
    // the entry that reaches it.
    qsizetype furthest = -1;
    for (const qsizetype index : order) {
        Span& span = spans[index];
        if (!span.inside) {
            span.record.placement = Placement::Outside;
            continue;
        }
        if (furthest >= 0 && span.start < spans[furthest].end) {
            span.record.placement = Placement::Overlapping;
            spans[furthest].record.placement = Placement::Overlapping;
        }
        if (furthest < 0 || span.end > spans[furthest].end)
            furthest = index;
    }
    QList<EntryRecord> records;
    records.reserve(spans.size());
    for (const Span& span : std::as_const(spans))
        records.append(span.record);
    return records;
}

} // namespace zip_layout
