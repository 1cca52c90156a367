#pragma once

#include "param/path/CharBasePath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace param {

// One line of a text outline: its characters in reading order and the union of their ranges.
// Every range operation starts the line's range afresh and unites the characters' results.
class LineBasePaths {
public:
    // Every contour of the characters, in order, in a list of kind 0; each keeps its own kind.
    PathsF2d merge() const;
    size_t pathCount() const;
    // Appends copies of every contour in order.
    void appendPathsTo(PathsF2d& out) const;

    RectF2d updateRangeFromCharPath();
    RectF2d updateRangeFromCharRange();
    RectF2d translate(float dx, float dy);
    RectF2d transform(Matrix2d m);

    std::vector<CharBasePath> characters;
    RectF2d range;
    std::array<uint32_t, 2> reserved{};  // carried with the line; nothing here reads them

private:
    template <typename Step>
    RectF2d uniteOverCharacters(Step step);
};

} // namespace param
