#pragma once

#include <QString>

// Compares two "major.minor.patch" versions by their numbers (a part that is
// no number reads as 0): 0 equal, 1 when a is newer, -1 when older, -2 when
// either has not exactly three parts. Used when a project written by another
// version is opened.
int compareVersionStrings(const QString& a, const QString& b);
