#pragma once

#include "param/geometry/Matrix2d.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace param {

// What a Bezier path and a set of them share: a vector of their parts (segments or paths) held
// by value in order, whose operations apply to every part. Self is the deriving class.
template <typename Self, typename Part>
class BezierSequence : public std::vector<Part> {
public:
    using std::vector<Part>::vector;
    BezierSequence(const std::vector<Part>& parts) : std::vector<Part>(parts) {}
    BezierSequence(std::vector<Part>&& parts) : std::vector<Part>(std::move(parts)) {}

    // Every segment takes the degree, or none when it is above 3.
    void setDegree(size_t degree)
    {
        for (Part& part : *this)
            part.setDegree(degree);
    }
    Self& postTransform(Matrix2d m)
    {
        for (Part& part : *this)
            part.postTransform(m);
        return static_cast<Self&>(*this);
    }
    Self postTransform(Matrix2d m) const
    {
        Self copy = static_cast<const Self&>(*this);
        return copy.postTransform(m);
    }
    // Every part reversed, then their order: a path runs from its end to its start.
    void reverse()
    {
        for (Part& part : *this)
            part.reverse();
        std::reverse(this->begin(), this->end());
    }
};

} // namespace param
