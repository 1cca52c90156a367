#pragma once

#include "geometry/XForm.h"

#include <QString>

// Reads the text of an SVG "transform" attribute: translate, scale, rotate
// (about the origin or a given centre), skewX, skewY and matrix items, the
// rightmost applied first. Text between items is ignored. An empty text (or
// one without any item) gives the identity and true. An item with a missing
// or unreadable argument (non-finite numbers included) or an unknown name
// makes the whole attribute fail: identity and false.
bool parseSvgTransform(const QString& text, XForm& out);
