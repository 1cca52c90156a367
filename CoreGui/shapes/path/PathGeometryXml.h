#pragma once

#include "shapes/path/PathVert.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

// The two encodings of a path's vertex and primitive lists inside a shape
// element. Version 0 writes one "V" element per vertex and one "P" element per
// primitive; version 1 writes each list as one compact text ("VertList",
// "PrimList"). Readers take only primitives whose vertex indices name vertices
// already read, and turn non-finite coordinates into 0.

// Vertices and primitives one path may hold when read, each list: a few bytes
// of text give one vertex, so without a cap a file of any size could ask for
// any amount of memory. The readers stop at the cap.
constexpr qsizetype maxPathVertices = 5'000'000;

// Version 0: the current "V" element's attributes as one appended vertex;
// false (nothing appended) when verts holds maxPathVertices already.
bool readVertElement(const QXmlStreamReader& reader, QList<PathVert>& verts);
// Version 0: the current "P" element as one primitive against verts. A bad
// type or index drops it with a warning naming the reader's line; returns
// whether it was appended (never beyond maxPathVertices primitives).
bool readPrimElement(const QXmlStreamReader& reader, qsizetype vertCount, QList<PathPrim>& prims);
void writeVertElements(QXmlStreamWriter& writer, const QList<PathVert>& verts);
void writePrimElements(QXmlStreamWriter& writer, const QList<PathPrim>& prims);

// Version 1 texts. Each returns false when the list reached maxPathVertices
// entries and the rest of the text was left unread.
bool parseVertList(QByteArrayView text, QList<PathVert>& verts);
// "LineOpen", "LineClosed" or explicit "L"/"B" entries against the first
// vertCount vertices; entries with a bad index are dropped silently.
bool parsePrimList(QByteArrayView text, qsizetype vertCount, QList<PathPrim>& prims);
QString vertListText(const QList<PathVert>& verts);
QString primListText(const QList<PathPrim>& prims, qsizetype vertCount);
