#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

#include <optional>

// The two print-and-cut targets: where each target is in the design and where
// the machine found it. The alignment maps the first design point onto the
// first actual point and turns the direction to the second design point onto
// the direction to the second actual point, scaled to the actual distance
// when asked. GUI thread only.
class PrintAndCut
{
public:
    // Targets closer than this (design or actual) give no usable direction.
    static constexpr float minTargetDistance = 1.0f; // mm

    struct Target {
        Point2 design;
        Point2 actual;
        bool valid = false;
    };

    Target targets[2];

    bool bothValid() const { return targets[0].valid && targets[1].valid; }
    void reset() { targets[0] = targets[1] = Target(); }

    // The marker transform; none when the targets are too close together.
    std::optional<XForm> alignment(bool scaled, const Point2& processOffset) const;
};
