#pragma once

class QString;

// Three-way comparison in natural order: runs of digits compare by their value
// (so "Part2" sorts before "Part10"), the text between them without regard to
// case. For equal values the run with more leading zeros sorts first. Returns a
// negative number, 0 or a positive number.
int naturalCompare(const QString& a, const QString& b, bool localeAware = false);
