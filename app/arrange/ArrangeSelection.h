#pragma once

#include <QList>

class Shape;

// The shapes an arrange command (align, same size, distribute, move together)
// works on. Locked shapes are never moved, but one may be the reference the
// others follow. Lists of the selection's pointers in selection order; nothing
// is owned or changed.

// Every unlocked shape.
QList<Shape*> collectUnlockedShapes(const QList<Shape*>& selection);
// The unlocked shapes, behind a locked first shape (keepFirst) and before a
// locked last shape (keepLast, only with more than one shape): distribute
// keeps both ends, move-together the last.
QList<Shape*> collectArrangeShapes(const QList<Shape*>& selection, bool keepFirst, bool keepLast);
// The unlocked shapes, followed by the only locked shape as the reference;
// with several locked shapes none of them.
QList<Shape*> collectAlignShapes(const QList<Shape*>& selection);
