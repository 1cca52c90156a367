#include "job/MarkSlicePlanner.h"

#include "cutsettings/CutSetting.h"
#include "device/GalvoRotaryConfig.h"
#include "job/SliceMotor.h"
#include "job/SplitShapesByBand.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// The job's bounds are widened a little so no edge falls on a band's end.
constexpr float sliceExtentMargin = 0.025f;
constexpr float sliceSamePosition = 0.0001f;

struct PlanContext {
    const GalvoRotaryConfig& record;
    const SliceMotor& motor;
    bool alongX = true;
    float halfField = 0.0f;
    float width = 0.0f; // slice width
    float extentMin = 0.0f;
    float extentLength = 0.0f;
    bool hasExtent = false;
};

float bandLow(const Rect2& r, bool alongX)
{
    return alongX ? r.x : r.y;
}

float bandSize(const Rect2& r, bool alongX)
{
    return alongX ? r.w : r.h;
}

int slicePriority(const Shape* shape)
{
    return shape->cutSetting ? shape->cutSetting->priority : 0;
}

void findExtent(const QList<Shape*>& output, PlanContext& ctx)
{
    Rect2 extent;
    for (Shape* shape : output) {
        if (shape->GetType() != ShapeKind::Path)
            continue;
        if (ctx.hasExtent)
            extent.unite(shape->Bounds());
        else
            extent = shape->Bounds();
        ctx.hasExtent = true;
    }
    ctx.extentMin = bandLow(extent, ctx.alongX) - sliceExtentMargin;
    ctx.extentLength = bandSize(extent, ctx.alongX) + 2.0f * sliceExtentMargin;
}

QList<QList<Shape*>> priorityGroups(const QList<Shape*>& output, bool oneGroup)
{
    QList<QList<Shape*>> groups;
    for (Shape* shape : output) {
        if (groups.isEmpty() || (!oneGroup && slicePriority(shape) != slicePriority(groups.last().first())))
            groups.append(QList<Shape*>());
        groups.last().append(shape);
    }
    return groups;
}

MarkSlice bandSlice(const PlanContext& ctx, float start, float end)
{
    MarkSlice slice;
    slice.start = start;
    slice.end = end;
    ctx.motor.place(slice);
    return slice;
}

void mergeSliceShapes(MarkSlice& into, MarkSlice& from)
{
    into.shapes += from.shapes;
    into.ownedShapes += from.ownedShapes;
}

// A slice longer than the largest whole shape becomes equal sub-slices,
// inserted at its index so they read last-first.
void splitOversize(const PlanContext& ctx, QList<MarkSlice>& work)
{
    const float overlap = ctx.record.splitOverlap;
    for (qsizetype i = work.size() - 1; i >= 0; --i) {
        const float length = work[i].end - work[i].start;
        if (!(length > ctx.record.maxShapeSize))
            continue;
        MarkSlice old = work.takeAt(i);
        const int pieces = int(std::ceil(length / ctx.width));
        const float pitch = length / float(pieces);
        for (int j = 0; j < pieces; ++j) {
            MarkSlice sub = bandSlice(ctx, old.start + float(j) * pitch - overlap / 2,
                                      old.start + pitch + float(j) * pitch + overlap / 2);
            splitShapesByBand(old.shapes, sub.start + ctx.halfField, sub.end + ctx.halfField, ctx.alongX, sub.shapes);
            sub.ownedShapes = sub.shapes;
            work.insert(i, sub);
        }
        qDeleteAll(old.ownedShapes);
    }
}

bool slicesNested(const MarkSlice& a, const MarkSlice& b)
{
    return (b.start >= a.start && b.end <= a.end) || (b.start <= a.start && b.end >= a.end);
}

void mergeContained(QList<MarkSlice>& work)
{
    for (qsizetype k = 0; k < work.size(); ++k) {
        for (qsizetype l = k + 1; l < work.size();) {
            if (slicesNested(work[k], work[l])) {
                mergeSliceShapes(work[k], work[l]);
                work.removeAt(l);
            } else {
                ++l;
            }
        }
    }
}

QList<MarkSlice> planWholeShapes(const PlanContext& ctx, const QList<Shape*>& group)
{
    QList<MarkSlice> work;
    for (Shape* shape : group) {
        const Rect2& b = shape->Bounds();
        const float low = bandLow(b, ctx.alongX);
        MarkSlice slice = bandSlice(ctx, low - ctx.halfField, low + bandSize(b, ctx.alongX) - ctx.halfField);
        slice.shapes = {shape};
        work.append(slice);
    }
    splitOversize(ctx, work);
    mergeContained(work);
    const bool rotaryKind = ctx.motor.kind() == SliceMotor::Kind::Rotary;
    if (rotaryKind == ctx.record.runWholeSlice)
        std::stable_sort(work.begin(), work.end(), sliceCenterLess);
    return work;
}

QList<MarkSlice> planFixedWidth(const PlanContext& ctx, const QList<Shape*>& group)
{
    QList<MarkSlice> work;
    if (!ctx.hasExtent)
        return work;
    const float overlap = ctx.record.splitOverlap;
    const int count = int(std::ceil(ctx.extentLength / ctx.width));
    float s = ctx.extentMin - ctx.halfField;
    float e = s + ctx.width + overlap;
    for (int i = 0; i < count; ++i) {
        MarkSlice slice = bandSlice(ctx, s, e);
        const float shift = ctx.halfField + slice.snapOffset;
        splitShapesByBand(group, s + shift, e + shift, ctx.alongX, slice.shapes);
        if (!slice.shapes.isEmpty()) {
            slice.ownedShapes = slice.shapes;
            work.append(slice);
        }
        s = e - overlap;
        e = s + ctx.width + overlap;
    }
    return work;
}

void mergeSamePosition(QList<MarkSlice>& plan)
{
    for (qsizetype j = plan.size() - 2; j >= 0; --j) {
        const float here = plan[j].centre + plan[j].snapOffset;
        const float next = plan[j + 1].centre + plan[j + 1].snapOffset;
        if (std::fabs(here - next) < sliceSamePosition) {
            mergeSliceShapes(plan[j], plan[j + 1]);
            plan.removeAt(j + 1);
        }
    }
}

} // namespace

QList<MarkSlice> MarkSlicePlanner::plan(const QList<Shape*>& output, const GalvoRotaryConfig& record,
                                        const Point2& workArea, const SliceMotor& motor)
{
    QList<MarkSlice> plan;
    if (!motor.isUsable())
        return plan;
    PlanContext ctx{record, motor};
    ctx.alongX = record.axis == 0;
    ctx.halfField = (ctx.alongX ? workArea.x : workArea.y) / 2;
    ctx.width = std::max(motor.stepTravel(), record.splitSize);
    if (!std::isfinite(ctx.width) || ctx.width <= 0.0f)
        return plan;
    findExtent(output, ctx);
    for (const QList<Shape*>& group : priorityGroups(output, record.runWholeSlice))
        plan += record.splitByShape ? planWholeShapes(ctx, group) : planFixedWidth(ctx, group);
    mergeSamePosition(plan);
    return plan;
}
