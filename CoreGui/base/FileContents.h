#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Whole small files (settings, lists, desktop files) read and replaced safely.

// The bytes of an existing regular file no larger than maxBytes; none for a
// missing, unreadable, special or oversized file.
std::optional<QByteArray> readFileContents(const QString& path, qint64 maxBytes);

// Replaces the file by write-and-rename: a reader sees the old or the new
// content, never a part, and on any failure the old file stays. With
// permissions, the new file gets them before it takes the name. False, with a
// warning naming the file, when anything fails.
bool replaceFileContents(const QString& path, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);
