#include "document/ArtLibrary.h"

#include "document/ArtGraphicContent.h"

#include "base/FileContents.h"
#include "base/BoundedInflate.h"
#include "base/NaturalCompare.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

namespace {

constexpr qint64 copyChunk = 1024 * 1024;
constexpr qint32 indexBlockRecords = 4096; // about half a megabyte of index read at once
constexpr qint64 maxOffset = std::numeric_limits<qint32>::max();

template <class List>
int binarySearchByName(const List& list, const QString& name)
{
    int lo = 0, hi = int(list.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = naturalCompare(list[mid].name, name);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return ~lo;
}

// Puts the records in natural name order and drops every record whose name
// compares equal to an earlier one's, keeping the first in file order; returns
// how many were dropped. The order is the one inserting each record into a
// sorted list would give (the sort is stable), in n log n comparisons.
qsizetype sortByNameKeepingFirst(QList<ArtLibraryEntry>& records)
{
    auto compare = [](const ArtLibraryEntry& a, const ArtLibraryEntry& b) { return naturalCompare(a.name, b.name); };
    std::stable_sort(records.begin(), records.end(),
                     [&](const ArtLibraryEntry& a, const ArtLibraryEntry& b) { return compare(a, b) < 0; });
    const auto kept = std::unique(records.begin(), records.end(),
                                  [&](const ArtLibraryEntry& a, const ArtLibraryEntry& b) { return compare(a, b) == 0; });
    const qsizetype dropped = records.end() - kept;
    records.erase(kept, records.end());
    return dropped;
}

QDateTime modificationTime(const QString& path)
{
    return QFileInfo(path).lastModified();
}

// One index record from its indexRecordSize big-endian bytes: the name's
// UTF-16 units up to the first zero unit, offsets and sizes, the size in mm.
ArtLibraryEntry parseIndexRecord(const char* record)
{
    ArtLibraryEntry entry;
    qsizetype length = 0;
    while (length < ArtLibrary::nameUnits && qFromBigEndian<quint16>(record + 2 * length) != 0)
        ++length;
    entry.name.resize(length);
    for (qsizetype k = 0; k < length; ++k)
        entry.name[k] = QChar(qFromBigEndian<quint16>(record + 2 * k));
    const char* numbers = record + 2 * ArtLibrary::nameUnits;
    entry.previewOffset = qFromBigEndian<qint32>(numbers);
    entry.previewSize = qFromBigEndian<qint32>(numbers + 4);
    entry.dataOffset = qFromBigEndian<qint32>(numbers + 8);
    entry.dataSize = qFromBigEndian<qint32>(numbers + 12);
    entry.width = float(std::bit_cast<double>(qFromBigEndian<quint64>(numbers + 16)));
    entry.height = float(std::bit_cast<double>(qFromBigEndian<quint64>(numbers + 24)));
    return entry;
}

void writeIndexRecord(QDataStream& out, const ArtLibraryEntry& entry)
{
    for (int k = 0; k < ArtLibrary::nameUnits; ++k)
        out << quint16(k < entry.name.size() ? entry.name[k].unicode() : 0);
    out << entry.previewOffset << entry.previewSize << entry.dataOffset << entry.dataSize
        << double(entry.width) << double(entry.height);
}

bool rangeInside(qint64 offset, qint64 size, qint64 fileSize)
{
    return offset >= 0 && size >= 0 && offset <= fileSize && size <= fileSize - offset;
}

// Why an index record cannot be trusted, or empty when its blobs lie between
// the header and the index.
QString checkRecord(const ArtLibraryEntry& e, qint64 indexOffset)
{
    auto blobOk = [indexOffset](qint64 offset, qint64 size) {
        return rangeInside(offset, size, indexOffset) && (size == 0 || offset >= ArtLibrary::headerSize);
    };
    if (!blobOk(e.previewOffset, e.previewSize))
        return QStringLiteral("preview of \"%1\" lies outside the blobs").arg(e.name);
    if (!blobOk(e.dataOffset, e.dataSize))
        return QStringLiteral("data of \"%1\" lies outside the blobs").arg(e.name);
    return QString();
}

// Copies size bytes from the source's offset to the output in chunks; false
// when any chunk cannot be read or written in full.
bool copyRange(QFile& source, qint64 offset, qint64 size, QIODevice& out)
{
    if (!source.seek(offset))
        return false;
    while (size > 0) {
        const QByteArray chunk = source.read(std::min(size, copyChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        size -= chunk.size();
    }
    return true;
}

} // namespace

QString ArtLibrary::storedName(const QString& name)
{
    QString cut = name;
    if (const qsizetype zero = cut.indexOf(QChar(0)); zero >= 0)
        cut.truncate(zero);
    if (cut.size() > nameUnits) {
        cut.truncate(nameUnits);
        if (cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

bool ArtLibrary::load(const QString& newPath)
{
    entries.clear();
    path = newPath;
    name = QFileInfo(newPath).completeBaseName();
    // Unbuffered: the index is read in blocks of its own, and a read-ahead
    // buffer would only add a copy of each.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;

    auto damaged = [this](const QString& why) {
        qWarning().noquote() << QStringLiteral("Art library %1 is damaged: %2").arg(path, why);
        entries.clear();
        return false;
    };
    const qint64 fileSize = file.size();
    QDataStream in(&file);
    qint32 indexOffset = 0, entryCount = 0;
    in >> indexOffset >> entryCount;
    if (in.status() != QDataStream::Ok)
        return damaged(QStringLiteral("the header is incomplete"));
    if (indexOffset < headerSize || entryCount < 0
        || !rangeInside(indexOffset, qint64(entryCount) * indexRecordSize, fileSize))
        return damaged(QStringLiteral("the index (%1 entries at offset %2) does not fit the file")
                           .arg(entryCount).arg(indexOffset));
    file.seek(indexOffset);
    QList<ArtLibraryEntry> loaded;
    loaded.reserve(entryCount); // the count fits the file
    // The index in blocks of records, each parsed in memory.
    for (qint32 k = 0; k < entryCount;) {
        const qint32 count = std::min(entryCount - k, indexBlockRecords);
        const QByteArray block = file.read(qint64(count) * indexRecordSize);
        if (block.size() != qint64(count) * indexRecordSize)
            return damaged(QStringLiteral("the index is incomplete"));
        for (qint32 r = 0; r < count; ++r, ++k) {
            const ArtLibraryEntry entry = parseIndexRecord(block.constData() + qsizetype(r) * indexRecordSize);
            if (const QString why = checkRecord(entry, indexOffset); !why.isEmpty())
                return damaged(why);
            loaded.append(entry);
        }
    }
    if (const qsizetype dropped = sortByNameKeepingFirst(loaded))
        qDebug().noquote() << QStringLiteral("Art library %1 repeats %2 entry names; the first of each is kept")
                                  .arg(path).arg(dropped);
    entries = loaded;
    // The time of the file just read, from the open file: no second look-up of the path.
    fileTime = file.fileTime(QFileDevice::FileModificationTime).toLocalTime();
    return true;
}

bool ArtLibrary::saveAs(const QString& newPath)
{
    if (!writeTo(newPath))
        return false;
    path = newPath;
    name = QFileInfo(newPath).completeBaseName();
    return true;
}

bool ArtLibrary::rewrite()
{
    return !path.isEmpty() && writeTo(path);
}

bool ArtLibrary::writeTo(const QString& target)
{
    // Lay out the new file: kept entries in name order, blobs contiguous from
    // the header on, the index after the last blob.
    struct Source {
        const ArtLibraryPending* added = nullptr; // else copy from the current file
        qint64 previewOffset = 0;
        qint64 dataOffset = 0;
    };
    QList<ArtLibraryEntry> written;
    std::vector<Source> sources;
    qint64 pos = headerSize;
    bool needSource = false;
    for (ArtLibraryEntry entry : entries) {
        if (dropNames.contains(entry.name))
            continue;
        Source source;
        if (const int p = findPendingIndex(entry.name); p >= 0) {
            source.added = &pending[p];
            entry.previewSize = qint32(source.added->preview.size());
            entry.dataSize = qint32(source.added->data.size());
        } else {
            source.previewOffset = entry.previewOffset;
            source.dataOffset = entry.dataOffset;
            needSource = true;
        }
        entry.previewOffset = qint32(pos);
        entry.dataOffset = qint32(pos + entry.previewSize);
        pos += qint64(entry.previewSize) + entry.dataSize;
        if (pos > maxOffset) {
            qWarning().noquote() << "Art library too large to write:" << target;
            return false;
        }
        written.append(entry);
        sources.push_back(source);
    }
    const qint64 indexOffset = pos;

    QFile current(path);
    if (needSource && !current.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&out);
    stream << qint32(indexOffset) << qint32(written.size());
    for (qsizetype k = 0; k < written.size(); ++k) {
        const ArtLibraryEntry& entry = written[k];
        const Source& source = sources[size_t(k)];
        bool ok;
        if (source.added) {
            ok = out.write(source.added->preview) == source.added->preview.size()
                 && out.write(source.added->data) == source.added->data.size();
        } else {
            ok = rangeInside(source.previewOffset, entry.previewSize, current.size())
                 && rangeInside(source.dataOffset, entry.dataSize, current.size())
                 && copyRange(current, source.previewOffset, entry.previewSize, out)
                 && copyRange(current, source.dataOffset, entry.dataSize, out);
        }
        if (!ok) {
            qWarning().noquote() << "Unable to copy art library entry" << entry.name << "to" << target;
            out.cancelWriting();
            return false;
        }
    }
    for (const ArtLibraryEntry& entry : written)
        writeIndexRecord(stream, entry);
    // Verify the layout before the new file replaces the old one.
    const qint64 expectedSize = indexOffset + qint64(written.size()) * indexRecordSize;
    if (stream.status() != QDataStream::Ok || out.pos() != expectedSize || !commitSaveFile(out)) {
        qWarning().noquote() << "Unable to write art library" << target << out.errorString();
        out.cancelWriting();
        return false;
    }
    fileTime = modificationTime(target);
    entries = written;
    pending.clear();
    dropNames.clear();
    modified = 0;
    return true;
}

bool ArtLibrary::isWritable() const
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

int ArtLibrary::findEntryIndex(const QString& entryName) const
{
    return binarySearchByName(entries, entryName);
}

int ArtLibrary::findPendingIndex(const QString& entryName) const
{
    return binarySearchByName(pending, entryName);
}

bool ArtLibrary::removeEntry(int index)
{
    if (index < 0 || index >= entries.size() || !isWritable())
        return false;
    // An addition not yet written goes with its entry.
    if (const int p = findPendingIndex(entries[index].name); p >= 0)
        pending.removeAt(p);
    entries.removeAt(index);
    modified = 1;
    return true;
}

bool ArtLibrary::addEntry(const ArtEntryContent& content, const QString& entryName)
{
    // Names are compared as the index stores them, so two names that differ
    // only beyond the stored length cannot both enter the file.
    const QString stored = storedName(entryName);
    if (content.shapesXml.isEmpty() || stored.isEmpty() || findEntryIndex(stored) >= 0 || !isWritable())
        return false;
    ArtLibraryPending added{stored, content.previewPng, qCompress(content.shapesXml)};
    if (added.preview.size() + qint64(added.data.size()) > maxOffset)
        return false;
    ArtLibraryEntry entry{stored, 0, qint32(added.preview.size()), 0, qint32(added.data.size()),
                          content.width, content.height};
    insertPending(entry, added);
    return true;
}

void ArtLibrary::insertPending(const ArtLibraryEntry& entry, const ArtLibraryPending& added)
{
    entries.insert(~findEntryIndex(entry.name), entry);
    const int p = findPendingIndex(entry.name);
    if (p >= 0)
        pending[p] = added;
    else
        pending.insert(~p, added);
    dropNames.remove(entry.name); // a stale drop must not take the new entry with it
    modified = 1;
}

bool ArtLibrary::addGraphic(const QList<Shape*>& shapes, const QString& entryName)
{
    if (shapes.isEmpty() || findEntryIndex(storedName(entryName)) >= 0 || !isWritable())
        return false;
    return addEntry(artEntryContentOf(shapes), entryName);
}

bool ArtLibrary::replaceEntry(const QString& entryName, const std::function<bool()>& add)
{
    const int index = findEntryIndex(storedName(entryName));
    if (index < 0)
        return add();
    if (!isWritable())
        return false;
    const ArtLibraryEntry old = entries[index];
    const int p = findPendingIndex(old.name);
    const std::optional<ArtLibraryPending> oldPending = p >= 0 ? std::optional(pending[p]) : std::nullopt;
    const int wasModified = modified;
    removeEntry(index);
    if (add())
        return true;
    // The old graphic goes back as it was: written, or still pending.
    entries.insert(~findEntryIndex(old.name), old);
    if (oldPending)
        pending.insert(~findPendingIndex(old.name), *oldPending);
    modified = wasModified;
    return false;
}

bool ArtLibrary::copyEntryFrom(const ArtLibrary& source, int index,
                               const std::function<ArtNameChoice(QString& name)>& resolveName)
{
    if (index < 0 || index >= source.entries.size() || !isWritable())
        return false;
    const ArtLibraryEntry& from = source.entries[index];
    ArtLibraryPending added;
    // An addition the source has not written yet is copied from memory.
    if (const int p = source.findPendingIndex(from.name); p >= 0) {
        added = source.pending[p];
    } else if (!source.readEntryPreview(index, added.preview) || !source.readEntryData(index, false, added.data)) {
        return false;
    }
    QString wanted = from.name;
    ArtNameChoice choice = findEntryIndex(wanted) >= 0 ? ArtNameChoice::Replace : ArtNameChoice::Add;
    if (choice == ArtNameChoice::Replace) {
        if (!resolveName)
            return false;
        choice = resolveName(wanted);
    }
    if (choice == ArtNameChoice::Skip)
        return false;
    added.name = storedName(wanted);
    if (added.name.isEmpty())
        return false;
    const ArtLibraryEntry entry{added.name, 0, qint32(added.preview.size()), 0, qint32(added.data.size()),
                                from.width, from.height};
    auto add = [&] {
        if (findEntryIndex(added.name) >= 0)
            return false;
        insertPending(entry, added);
        return true;
    };
    const bool inserted = choice == ArtNameChoice::Replace ? replaceEntry(added.name, add) : add();
    return inserted && rewrite();
}

bool ArtLibrary::renameEntry(int index, const QString& newName, int* newIndex)
{
    if (index < 0 || index >= entries.size() || !isWritable())
        return false;
    const QString stored = storedName(newName);
    if (stored.isEmpty())
        return false;
    ArtLibraryEntry entry = entries[index];
    const QString oldName = entry.name;
    const int p = findPendingIndex(oldName);
    if (naturalCompare(oldName, stored) == 0) {
        // The same place in name order: only the spelling changes.
        entries[index].name = stored;
        if (p >= 0)
            pending[p].name = stored;
    } else {
        if (findEntryIndex(stored) >= 0)
            return false;
        entries.removeAt(index);
        entry.name = stored;
        index = ~findEntryIndex(stored);
        entries.insert(index, entry);
        // The pending bytes follow, so the next rewrite pairs them again.
        if (p >= 0) {
            ArtLibraryPending moved = pending.takeAt(p);
            moved.name = stored;
            pending.insert(~findPendingIndex(stored), moved);
        }
        dropNames.remove(stored);
    }
    modified = 1;
    if (newIndex)
        *newIndex = index;
    return true;
}

bool ArtLibrary::readRange(qint64 offset, qint64 size, QByteArray& out) const
{
    // One read of the whole range: no read-ahead buffer to copy it through.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !rangeInside(offset, size, file.size())
        || !file.seek(offset))
        return false;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return false;
    out = bytes;
    return true;
}

bool ArtLibrary::readEntryData(int index, bool uncompress, QByteArray& out) const
{
    if (index < 0 || index >= entries.size())
        return false;
    const ArtLibraryEntry& entry = entries[index];
    QByteArray bytes;
    if (!readRange(entry.dataOffset, entry.dataSize, bytes))
        return false;
    if (uncompress) {
        InflateResult plain = boundedInflate(bytes, ZlibFraming::SizePrefixed, maxEntryDataBytes);
        if (!plain.ok()) {
            qWarning().noquote() << QStringLiteral("Art library %1: the shapes of \"%2\" cannot be read: %3")
                                        .arg(path, entry.name, plain.error);
            return false;
        }
        bytes = std::move(plain.data);
    }
    out = bytes;
    return true;
}

bool ArtLibrary::readEntryPreview(int index, QByteArray& out) const
{
    if (index < 0 || index >= entries.size())
        return false;
    return readRange(entries[index].previewOffset, entries[index].previewSize, out);
}

int ArtLibrary::listIndex() const
{
    return findArtLibraryIndex(path);
}

qint64 ArtLibrary::pendingSize() const
{
    qint64 size = pending.size() + dropNames.size();
    for (const ArtLibraryPending& added : pending)
        size += added.preview.size() + qint64(added.data.size());
    return size;
}

int artLibraryCount()
{
    return int(openArtLibraries().size());
}

ArtLibrary* artLibraryAt(int index)
{
    if (index < 0 || index >= artLibraryCount())
        return nullptr;
    return openArtLibraries()[size_t(index)].get();
}

int findArtLibraryIndex(const QString& path)
{
    for (int k = 0; k < artLibraryCount(); ++k) {
        if (openArtLibraries()[size_t(k)]->path == path)
            return k;
    }
    return -1;
}

ArtLibrary* findArtLibraryByPath(const QString& path)
{
    if (ArtLibrary* exact = artLibraryAt(findArtLibraryIndex(path)))
        return exact;
    const QString baseName = QFileInfo(path).completeBaseName();
    for (const auto& library : openArtLibraries()) {
        if (library->name == baseName)
            return library.get();
    }
    return nullptr;
}

bool insertArtLibrarySorted(std::unique_ptr<ArtLibrary>& library)
{
    if (!library || findArtLibraryIndex(library->path) >= 0)
        return false;
    auto& list = openArtLibraries();
    int lo = 0, hi = int(list.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = naturalCompare(list[size_t(mid)]->name, library->name);
        if (c == 0) {
            lo = mid;
            break;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    list.insert(list.begin() + lo, std::move(library));
    return true;
}

bool loadArtLibrary(const QString& path)
{
    if (findArtLibraryIndex(path) >= 0)
        return false;
    auto library = std::make_unique<ArtLibrary>();
    return library->load(path) && insertArtLibrarySorted(library);
}

bool reloadChangedArtLibraries()
{
    bool any = false;
    for (const auto& library : openArtLibraries()) {
        if (library->fileTime < modificationTime(library->path)) {
            library->load(library->path);
            any = true;
        }
    }
    return any;
}

void clearArtLibraries()
{
    openArtLibraries().clear();
}

bool unloadArtLibrary(const QString& path)
{
    const ArtLibrary* library = findArtLibraryByPath(path);
    auto& list = openArtLibraries();
    const auto it = std::find_if(list.begin(), list.end(), [library](const auto& open) { return open.get() == library; });
    if (!library || it == list.end())
        return false;
    list.erase(it);
    return true;
}
