#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct zip;

namespace zip_layout {
struct EntryRecord;
}

// A zip archive opened for reading (bundles, preference exports), on libzip.
// Entries are addressed by index (0 to entryCount() - 1) or by their path in
// the archive (UTF-8). Every read counts the bytes as they come: an entry
// that inflates past its size limit, or to another size than the archive's
// directory states, is refused as soon as it does, and all extractions
// together write no more than the directory states for all entries (an entry
// extracted again counts again). An entry whose bytes are also another's
// (ZipLayout), or that inflates more than maxInflateRatio times its
// compressed size beyond inflateRatioFloorBytes, is never read: a small
// archive would extract gigabytes; nor is any entry of an archive whose
// directory is not the one libzip reads as this reader reads it (two end
// records, a zip64 record beside a plain one naming another directory). Where an entry goes is always the caller's path;
// nothing here builds a path from an entry's name. An archive that does not
// open logs "zip file", its path and "failed to open"; every read of it then
// fails quietly.
class ZipReader : public QObject
{
    Q_OBJECT
public:
    // Why an entry was not read; entryFault says it before a read, lastFault after one.
    enum class EntryFault {
        None,
        Missing,       // no such entry
        NotRegularFile, // a folder, a link or a device
        UnclearDirectory, // the archive has more than one directory, or one this reader cannot follow
        Overlapping,   // its bytes are also another entry's, or lie outside the archive
        TooCompressed, // it would inflate more than maxInflateRatio times its compressed size
        TooLarge,      // larger than the read's size limit
        SizeDiffers,   // it inflates to another size than the directory states
        PastArchiveTotal, // extracting it would write more than the directory states for all entries
        Unreadable,    // bad data, a wrong checksum, or the destination could not be written
    };
    static constexpr quint64 maxInflateRatio = 100;
    static constexpr quint64 inflateRatioFloorBytes = quint64(1) << 20;

    explicit ZipReader(const QString& path);
    // Reads the archive from a copy of the bytes; path names it in the log.
    ZipReader(const QString& path, const QByteArray& bytes);
    ~ZipReader() override;

    bool isOpen() const { return archive != nullptr; }
    int entryCount() const { return count; }
    // The index of the entry with this whole path, letters compared without
    // regard to case; -1 when the archive lacks it.
    int entryIndex(const QString& name) const;
    // The entry's path as stored, decoded from UTF-8 (or the archive's older
    // code page); empty for a bad index.
    QString entryName(int index) const;
    // The uncompressed size the directory states; 0 when it cannot be read.
    quint64 entrySize(int index) const;
    // A folder entry: its name ends in "/" or its attributes say so.
    bool isDirectory(int index) const;
    // A plain file: not a folder, and its attributes (when they carry a Unix
    // mode) say regular file, not a link or a device. Reads, extractions and
    // comparisons take only such entries.
    bool isRegularFile(int index) const;
    bool isRegularFile(const QString& name) const;
    // The stated modification time; the epoch when it cannot be read.
    QDateTime modificationTime(int index) const;
    // What the directory states all entries inflate to (saturated).
    quint64 totalSize() const { return statedTotal; }
    // What every extraction so far has written, whole or not: at most totalSize().
    quint64 extractedBytes() const { return extracted; }
    // Whether the archive has one directory and libzip reads the one this reader checks; when
    // not, no entry is read (UnclearDirectory).
    bool hasSingleDirectory() const { return singleDirectory; }
    // What keeps the entry from being read whatever the limit (None when nothing does).
    EntryFault entryFault(int index) const;
    // Why the last read, extraction or comparison refused its entry (None when it did not).
    EntryFault lastFault() const { return fault; }
    void forgetFault() const { fault = EntryFault::None; }
    // The fault in the user's words ("its data is shared with another entry").
    static QString faultText(EntryFault fault);

    // True when the entry is a regular file and localPath is a regular file
    // with the entry's size and the same bytes (two empty ones are the same).
    bool isSameAsFile(int index, const QString& localPath) const;
    bool isSameAsFile(const QString& name, const QString& localPath) const;
    // Writes the entry to destination by write-and-rename (writeFileByRename):
    // a link at destination is replaced, never written through. False, with
    // destination as it was, when the archive lacks the entry, it is not a
    // regular file, it is larger than sizeLimit bytes (as stated or as it
    // inflates), or reading or writing fails.
    bool extractToFile(int index, const QString& destination, qint64 sizeLimit) const;
    bool extractToFile(const QString& name, const QString& destination, qint64 sizeLimit) const;
    // The entry's bytes; empty when the archive lacks it, it is not a regular
    // file, it is larger than sizeLimit bytes or it cannot be read.
    QByteArray readEntry(const QString& name, qint64 sizeLimit) const;

private:
    void open(const QString& path, const QByteArray* bytes);
    // Where every entry lies, once libzip has opened the archive.
    void readLayout(const QByteArray* bytes);
    // Whether libzip's entry at index is the record read: the same name and sizes.
    bool followsLibzip(int index, const zip_layout::EntryRecord& record) const;
    // The fault of a read about to begin, also kept as the last one.
    bool refuse(EntryFault found) const;
    // Feeds the entry's bytes to take in chunks of at most chunkBytes; false
    // when more than sizeLimit bytes come, reading fails (bad data, wrong
    // checksum) or take returns false.
    bool readChunks(int index, qint64 sizeLimit, qsizetype chunkBytes,
                    const std::function<bool(QByteArrayView)>& take) const;

    QString path;
    QByteArray bytes; // the archive when read from memory; libzip reads it in place
    zip* archive = nullptr;
    int count = 0;
    QList<bool> shared; // per entry: its bytes are also another's, or outside the archive
    bool singleDirectory = false;
    quint64 statedTotal = 0;
    mutable quint64 extracted = 0; // by every extraction so far
    mutable EntryFault fault = EntryFault::None;
};
