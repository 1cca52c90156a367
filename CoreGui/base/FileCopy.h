#pragma once

#include <QString>

// A copy of a regular file in the folder (made when missing) under the given
// name, written whole or not at all; an existing file of that name is
// replaced. The copy's absolute path, or empty when it could not be made (the
// source missing, unreadable or not a regular file, the folder not writable).
QString copyIntoFolder(const QString& source, const QString& folder, const QString& name);
