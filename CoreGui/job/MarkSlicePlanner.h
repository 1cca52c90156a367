#pragma once

#include "geometry/Point2.h"
#include "job/MarkSlice.h"

#include <QList>

struct GalvoRotaryConfig;
class Shape;
class SliceMotor;

// Cuts a built job into the slices a rotary or split marking run marks one
// after the other, each with the axis position that brings it under the
// field. The output is the builder's ordered entries; the slices of one
// priority group come before those of the next (all one group when the
// record runs whole slices). Whole-shape mode gives every entry its slice,
// splits entries longer than the largest shape and merges slices that lie
// inside one another; fixed-width mode cuts the job's extent into slices of
// the split size. Neighbouring slices marked at the same position become
// one. Pure: the input shapes are not changed; the slices own the pieces
// made for them (releaseMarkSlices). An unusable motor plans nothing.
class MarkSlicePlanner
{
public:
    static QList<MarkSlice> plan(const QList<Shape*>& output, const GalvoRotaryConfig& record, const Point2& workArea,
                                 const SliceMotor& motor);
};
