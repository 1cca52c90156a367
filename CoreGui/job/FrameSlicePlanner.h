#pragma once

#include "geometry/Point2.h"
#include "job/FrameSlice.h"

#include <QList>

struct GalvoRotaryConfig;
class Shape;
class SliceMotor;

// The plan the red pointer frames a rotary or split marking job with: the
// job's extent on the split axis cut into slices of the frame width, each
// reduced to the convex hull of its part of the outlines and moved so that
// its snapped centre lies on the output centre. Pure: the outlines are not
// changed, and no shape outlives the call.
class FrameSlicePlanner
{
public:
    // Flat facets whose chords lie no more than 1.5 mm inside a cylinder of
    // the diameter: at least 3.
    static int facetCount(float diameter);
    // A rotary frames at least one facet's arc at a time; a linear axis at
    // least a quarter of the field.
    static float rotaryFrameWidth(float splitSize, float diameter);
    static float linearFrameWidth(float splitSize, float fieldWidth);

    // The slices over the outlines' extent (widened by 0.025 mm at each end);
    // a slice whose band holds nothing keeps an empty outline. None for an
    // unusable motor, a width that is not positive or no path among the outlines.
    static QList<FrameSlice> plan(const QList<Shape*>& outlines, const GalvoRotaryConfig& record,
                                  const Point2& workArea, const SliceMotor& motor, float frameWidth);

    // The line across the field at the output centre on the record's axis,
    // 10 mm in from both ends of the workspace width.
    static FrameSlice centreLine(float centre, int axis, float workspaceWidth);
};
