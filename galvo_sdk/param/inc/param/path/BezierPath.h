#pragma once

#include "param/path/BezierSequence.h"
#include "param/shape/segments/BezierSegment.h"

namespace param {

// One connected curve of Bezier segments in path order; reversed it runs from its end to its
// start (each segment reversed, then their order).
class BezierPath : public BezierSequence<BezierPath, BezierSegment> {
public:
    using BezierSequence::BezierSequence;
};

} // namespace param
