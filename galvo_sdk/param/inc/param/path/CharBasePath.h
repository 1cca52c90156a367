#pragma once

#include "param/geometry/Matrix2d.h"
#include "param/geometry/Rect2dConcept.h"
#include "param/path/PathsConcept.h"

#include <cstdint>

namespace param {

// One character of a text outline: its contours, the bounds last computed and the transform
// applied to it so far. Bounds leave out the helper paths (kinds 16 and 17), which still move
// with the others.
class CharBasePath {
public:
    explicit CharBasePath(wchar_t character = 0) : character(character) {}

    // The stored range as it is.
    RectF2d updateRangeFromCharRange() const { return range; }
    // The range recomputed from the contours.
    RectF2d updateRangeFromCharPath();
    // Moves the contours, the transform and the range (an empty range too); gives the range.
    RectF2d translate(float dx, float dy);
    // Applies m after the character's transform and recomputes the range from the contours.
    RectF2d transform(Matrix2d m);

    wchar_t character;
    PathsF2d paths;
    RectF2d range;
    Matrix2d matrix;
    uint64_t reserved = 0;  // carried with the character; nothing here reads it
};

} // namespace param
