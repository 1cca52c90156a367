#pragma once

#include <QtGlobal>

class QDomElement;

// The elements below root that draw a shape each (paths and the basic
// shapes, texts, images, uses, groups), counted in document order outside
// the containers that only define (defs, symbol, clipPath, mask, pattern,
// marker, style); the count stops once past stopAbove. Taken before any
// shape is built, so that a file of millions of elements is refused at
// once instead of after building a million shapes.
qint64 svgDrawingElementCount(const QDomElement& root, qint64 stopAbove);
