#pragma once

#include <QByteArray>

// Whether no element of the XML lies deeper than maxDepth. A stream pass
// that runs before the DOM is built: the DOM's parse time grows with the
// square of the depth, so a deeply nested hostile file is refused here. Data
// that is not well-formed passes (the DOM reports its error). Bytes that can
// hold no more elements than maxDepth (no more '<' bytes, decoded as UTF-8,
// no entity references) pass without the stream pass.
bool svgNestingWithin(const QByteArray& data, int maxDepth);
