#pragma once

#include "param/path/LineBasePaths.h"

#include <cstddef>
#include <vector>

namespace param {

// A block of text outline: its lines from top to bottom and the union of their ranges. Every
// range operation runs the line operation of the same name on each line in order.
class ContentBasePaths {
public:
    size_t totalCharCount() const;
    // Every contour, line by line and character by character, in a list of kind 0.
    PathsF2d merge() const;

    RectF2d updateRangeFromCharPath();
    RectF2d updateRangeFromCharRange();
    RectF2d translate(float dx, float dy);
    RectF2d transform(Matrix2d m);

    // The first line of the largest stored width (height); line 0 when none is positive. A block
    // without lines throws std::out_of_range.
    const LineBasePaths& widestLine() const;
    const LineBasePaths& tallestLine() const;

    std::vector<LineBasePaths> lines;
    RectF2d range;

private:
    template <typename Step>
    RectF2d uniteOverLines(Step step);
    template <typename Extent>
    const LineBasePaths& largestLine(Extent extent) const;
};

} // namespace param
