#pragma once

#include <QList>
#include <QtGlobal>

class Shape;

// Pairs attached shapes of older project files while a file is read: such a
// file marks a text (or image) and the shape it uses with one link number.
// The first of the two is entered; when the second arrives its partner is
// found by number. One table for the program, used by one read at a time and
// emptied when the read ends. GUI thread only.
namespace LegacyLinkTable {

struct Entry {
    Shape* shape = nullptr;
    qint32 id = 0;
};

// The entry waiting under the link number, or none (entry untouched).
bool findPendingLink(qint32 id, Entry& entry);
void add(Shape* shape, qint32 id);
// Forgets every entry of the shape (a shape dropped while reading).
void remove(const Shape* shape);
void clear();
qsizetype size();

} // namespace LegacyLinkTable
