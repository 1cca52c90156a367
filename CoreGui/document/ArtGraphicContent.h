#pragma once

#include "document/ArtLibrary.h"

#include <QList>

class Shape;

// The shapes side of a new art library graphic: copies of the shapes in a
// document of their own, written as a shapes document (FormatVersion 1), its
// 256 x 256 PNG thumbnail and the size of the shapes' united bounds. The
// sources are left as they are. Empty content for an empty list.
ArtEntryContent artEntryContentOf(const QList<Shape*>& shapes);
