#pragma once

#include "param/geometry/Rect2dConcept.h"

#include <vector>

namespace param {

// A list of float rectangles.
class RectF2ds : public std::vector<RectF2d> {
public:
    using std::vector<RectF2d>::vector;

    // The union of all rectangles in order, from the empty rectangle (which an empty list gives).
    RectF2d merge() const
    {
        RectF2d all;
        for (const RectF2d& rect : *this)
            all.unite(rect);
        return all;
    }
};

} // namespace param
