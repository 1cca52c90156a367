#pragma once

#include "io/NoFollowWrite.h" // isPathTaken

#include <QByteArray>
#include <QString>

// Where a bundle's files may go. Names come from the archive, which is
// outside input: they are taken only as plain file names, and nothing is
// written through a link or over a file in place.

// A name that stays in its folder: not empty, no "/" or "\", not "." or
// "..", no control characters, at most 255 bytes in UTF-8.
bool isPlainFileName(const QString& name);
// A character that may not stand in a plain file name: "/", "\" or a
// control character.
bool breaksFileName(QChar c);
// isPathTaken (io/NoFollowWrite.h): something is at path, a dangling link
// included; the item model's free names use it too.
// The per-user data folder "Corvane" (or "Corvane/" + sub) of the documents
// folder, made with its parents; its path ending in "/", or empty when it
// cannot be made.
QString documentsDataFolder(const QString& sub);
// Writes bytes to a new file in path's folder and renames it to path. A
// link at path is replaced, never written through; false (with the old file
// left as it was) when the write or the rename fails.
bool replaceFileSafely(const QString& path, const QByteArray& bytes);
