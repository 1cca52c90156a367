#pragma once

#include <QByteArray>
#include <QtGlobal>

// What an SVG file holds, counted by a stream pass before any document is
// built: the document's parse takes about 2.4 KB and 3 µs an element, so a
// file of millions of elements is refused here, with a peak near its own
// size, not after gigabytes.
struct SvgElementCount {
    bool tooDeep = false; // an element lies deeper than the nesting limit
    // Every element, drawn or not; past maxElements the pass stops, drawn then counted up to
    // there as if the file had no style sheet.
    qint64 elements = 0;
    // The elements that draw a shape each as the importer builds them: the
    // basic shapes, paths, texts, images and uses, and the groups (g, a and
    // drawn switches) with an element inside, where they are drawn: outside
    // the containers that only define (defs, symbol, clipPath, mask, pattern,
    // marker, style) and every element the importer does not draw whole (a
    // title, metadata, an element it does not know), outside elements hidden
    // by display none (attribute, style or a style sheet's rule) or of
    // another XML namespace, and outside a switch whose chosen child is
    // hidden (a switch otherwise draws every child, as the importer does),
    // and outside a nested svg of no width or height.
    qint64 drawn = 0;
};

struct ImportLimits;

// Counts the file as the importer's document would hold it (namespaces off,
// internal entities expanded). Bytes that could hold no more elements than
// the nesting limit and a tenth of the shape limit (no more '<' bytes in
// UTF-8, no entity references) are not read: both counts are then the count
// of '<' bytes. Bytes that are not well-formed are counted up to their fault
// (the document's parse reports it).
SvgElementCount countSvgElements(const QByteArray& data, const ImportLimits& limits);
