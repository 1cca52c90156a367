#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

class QFileDevice;

// What a file on disk is at one moment: which file (device and inode, which
// a write-and-rename changes), its size and its modification time to the
// nanosecond. Two stamps that differ mean the file was written or replaced
// in between.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // The stamp of the file at path; none when it does not exist or cannot be read.
    static std::optional<FileStamp> ofPath(const QString& path);
    // The stamp of an open file, from its descriptor; none when it has none.
    static std::optional<FileStamp> ofOpenFile(const QFileDevice& file);

    // As one line of a record ("stamp <device> <inode> <size> <ns>", or
    // "stamp none" without a stamp) and back; a line that is not one reads as none.
    static QByteArray toLine(const std::optional<FileStamp>& stamp);
    static std::optional<FileStamp> fromLine(const QByteArray& line);
    // Whether the line is such a line (also "stamp none").
    static bool isLine(const QByteArray& line);

    bool operator==(const FileStamp&) const = default;
};
