#pragma once

#include "param/geometry/Point2dConcept.h"

#include <cstddef>
#include <vector>

namespace param {

// The polyline a wobble figure travels along: its vertices, with extra ones one period from the
// ends of long segments so the direction turns only near corners, their path lengths and the
// direction at each. Directions are degrees.
class WobbleTrack {
public:
    WobbleTrack(const std::vector<PointF2d>& polyline, double space);

    const std::vector<PointF2d>& vertices() const { return vertices_; }
    const std::vector<float>& lengths() const { return lengths_; }
    float total() const { return lengths_.empty() ? 0.0F : lengths_.back(); }
    float vertexDirection(size_t i) const;

    // The base point and direction at path length s; false when no vertex decides it, which only
    // rounding at the very end can cause (the caller keeps the previous sample's).
    bool locate(float s, PointF2d& base, float& direction) const;

private:
    void refine(const std::vector<PointF2d>& polyline, double space);
    void measure();
    bool closed() const;

    std::vector<PointF2d> vertices_;
    std::vector<float> lengths_;
};

} // namespace param
