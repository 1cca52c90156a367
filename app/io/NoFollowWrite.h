#pragma once

#include <QString>

#include <functional>

class QFileDevice;

// Writes that never go through a link. QSaveFile resolves a link at its
// target and writes the file the link points to; the files of a bundle land
// in folders where a link may have been planted, so they are written here
// instead: into a new file of the destination's folder, renamed onto the
// destination when complete. rename(2) replaces a link at the destination
// itself, and a failed write leaves the old file as it was.

// Writes through write (which gets the new file, open for writing; false
// ends the write) and renames the new file to path. The new file gets the
// permissions of the regular file it replaces, or the ones the process's
// umask leaves of rw-rw-rw-. False, with the new file removed and path as it
// was, when write fails, a write or flush fails, or the rename fails.
bool writeFileByRename(const QString& path, const std::function<bool(QFileDevice& out)>& write);

// Something is at path: a file, a folder or a link (a dangling one too,
// which QFile::exists misses).
bool isPathTaken(const QString& path);
