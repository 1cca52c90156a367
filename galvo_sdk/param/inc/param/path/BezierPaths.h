#pragma once

#include "param/path/BezierPath.h"
#include "param/path/BezierSequence.h"

namespace param {

// The Bezier curves of one figure; reversed, every path is reversed and so is their order.
class BezierPaths : public BezierSequence<BezierPaths, BezierPath> {
public:
    using BezierSequence::BezierSequence;
};

} // namespace param
