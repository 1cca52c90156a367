#include "job/FrameSlicePlanner.h"

#include "device/GalvoRotaryConfig.h"
#include "geometry/Rect2.h"
#include "job/SliceMotor.h"
#include "job/SplitShapesByBand.h"
#include "shapeops/ConvexHull.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float framePi = 3.1415927f;
constexpr float frameChordDepth = 1.5f; // mm a facet may lie inside the surface
constexpr float frameExtentMargin = 0.025f;
constexpr float frameFlatten = 0.05f;
constexpr float frameLineInset = 10.0f;
constexpr int maxFrameSlices = 100000; // a band count beyond this is a unit mistake, not a job

bool pathExtent(const QList<Shape*>& outlines, bool alongX, float& low, float& length)
{
    bool any = false;
    Rect2 extent;
    for (Shape* shape : outlines) {
        if (shape->GetType() != ShapeKind::Path)
            continue;
        if (any)
            extent.unite(shape->Bounds());
        else
            extent = shape->Bounds();
        any = true;
    }
    low = (alongX ? extent.x : extent.y) - frameExtentMargin;
    length = (alongX ? extent.w : extent.h) + 2.0f * frameExtentMargin;
    return any;
}

FramePointList hullOutline(const QList<Shape*>& pieces)
{
    ConvexHull hull;
    for (Shape* piece : pieces)
        hull.addShapeFlattened(piece, frameFlatten);
    hull.compute();
    FramePointList outline;
    for (const Point2& p : hull.hull)
        outline.traceTo(p);
    return outline;
}

} // namespace

int FrameSlicePlanner::facetCount(float diameter)
{
    const float r = diameter / 2;
    if (!(r > frameChordDepth))
        return 3;
    const double halfAngle = std::acos(double(r - frameChordDepth) / double(r));
    const double facets = std::ceil(2.0 * double(framePi) / (2.0 * halfAngle));
    return std::max(3, int(std::min(facets, double(maxFrameSlices))));
}

float FrameSlicePlanner::rotaryFrameWidth(float splitSize, float diameter)
{
    return std::max(splitSize, framePi * diameter / float(facetCount(diameter)));
}

float FrameSlicePlanner::linearFrameWidth(float splitSize, float fieldWidth)
{
    return std::max(splitSize, 0.25f * fieldWidth);
}

QList<FrameSlice> FrameSlicePlanner::plan(const QList<Shape*>& outlines, const GalvoRotaryConfig& record,
                                          const Point2& workArea, const SliceMotor& motor, float frameWidth)
{
    QList<FrameSlice> slices;
    const bool alongX = record.axis == 0;
    float low = 0.0f;
    float length = 0.0f;
    if (!motor.isUsable() || !std::isfinite(frameWidth) || frameWidth <= 0.0f ||
        !pathExtent(outlines, alongX, low, length))
        return slices;
    const float half = (alongX ? workArea.x : workArea.y) / 2;
    const int count = int(std::min(std::ceil(double(length) / double(frameWidth)), double(maxFrameSlices)));
    for (int i = 0; i < count; ++i) {
        FrameSlice slice;
        slice.start = low - half + float(i) * frameWidth;
        slice.end = slice.start + frameWidth;
        motor.place(slice);
        QList<Shape*> pieces;
        splitShapesByBand(outlines, slice.start + half + slice.snapOffset, slice.end + half + slice.snapOffset, alongX,
                          pieces);
        slice.outline = hullOutline(pieces);
        qDeleteAll(pieces);
        const float shift = -(slice.centre + slice.snapOffset - (record.outputCenter - half));
        slice.outline.shift(alongX ? Point2(shift, 0.0f) : Point2(0.0f, shift));
        slices.append(slice);
    }
    return slices;
}

FrameSlice FrameSlicePlanner::centreLine(float centre, int axis, float workspaceWidth)
{
    FrameSlice line;
    const float far = workspaceWidth - frameLineInset;
    const Point2 a = axis == 1 ? Point2(frameLineInset, centre) : Point2(centre, frameLineInset);
    const Point2 b = axis == 1 ? Point2(far, centre) : Point2(centre, far);
    line.outline.traceTo(a);
    line.outline.traceTo(b);
    line.outline.traceTo(a);
    return line;
}
