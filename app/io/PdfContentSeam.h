#pragma once

#include "geometry/Point2.h"

#include <QByteArray>

#include <functional>

class AITranslator;
class PDFObject_Dictionary;
class PathShape;

// Where the Illustrator and PDF import hands content to the content
// interpreter, which turns drawing operators into shapes. The interpreter is
// not built yet: until then this seam interprets nothing, so the imports
// build no shapes, and an observer (installed by tests) sees what arrives.

// What an interpretation keeps from line to line of one content stream or body.
struct ContentCursor {
    PathShape* openPath = nullptr; // also listed in the translator's pendingPaths
    Point2 currentPoint;
    qint32 currentVertex = -1;
};

// One line of content; false only on a group error, which ends a body.
bool interpretPdfContent(AITranslator& translator, const QByteArray& line, ContentCursor& cursor,
                         const PDFObject_Dictionary* holder);

enum class ContentSeamInput {
    PageContent, // the content of a PDF page, from its start offset
    BodyLine,    // one drawing line of a PostScript body
};
using ContentSeamObserver = std::function<void(ContentSeamInput input, const QByteArray& bytes, int nestingLevel)>;
// Replaces the observer (none: nothing is told). GUI thread only.
void setContentSeamObserver(ContentSeamObserver observer);
