#include "arrange/ArrangeAlgorithms.h"

#include "arrange/ArrangeSelection.h"

#include "shapes/Shape.h"
#include "shapes/ShapeList.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoSetShapeTransforms.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes below this are treated as no size at all: a factor taken from them
// would be zero or unbounded.
constexpr float smallestSize = 0.0001f;

// A rectangle's span along one axis.
struct Span {
    float min = 0.0f;
    float extent = 0.0f;
    float max() const { return min + extent; }
    float centre() const { return min + extent / 2.0f; }
};

Span spanOf(const Rect2& r, ArrangeAxis axis)
{
    return axis == ArrangeAxis::X ? Span{r.x, r.w} : Span{r.y, r.h};
}

Span spanOf(Shape* shape, ArrangeAxis axis)
{
    return spanOf(shape->Bounds(), axis);
}

float edgeOf(const Span& span, AlignEdge edge)
{
    switch (edge) {
    case AlignEdge::Minimum:
        return span.min;
    case AlignEdge::Centre:
        return span.centre();
    case AlignEdge::Maximum:
        break;
    }
    return span.max();
}

Point2 along(ArrangeAxis axis, float delta)
{
    return axis == ArrangeAxis::X ? Point2(delta, 0.0f) : Point2(0.0f, delta);
}

// One named undo entry for the commands pushed while it lives.
class NamedUndoGroup
{
public:
    NamedUndoGroup(UndoHistory& history, const QString& name) : history(history)
    {
        history.beginGroup();
        history.setGroupName(name);
    }
    ~NamedUndoGroup() { history.endGroup(); }
    NamedUndoGroup(const NamedUndoGroup&) = delete;
    NamedUndoGroup& operator=(const NamedUndoGroup&) = delete;

private:
    UndoHistory& history;
};

void align(UndoHistory& history, const QList<Shape*>& selection, ArrangeAxis axis, AlignEdge edge, const QString& word,
           bool skipZero)
{
    const QList<Shape*> shapes = collectAlignShapes(selection);
    if (shapes.size() < 2)
        return;
    NamedUndoGroup group(history, QStringLiteral("Align ") + word);
    const float target = edgeOf(spanOf(shapes.last(), axis), edge);
    for (Shape* shape : shapes) {
        const float delta = target - edgeOf(spanOf(shape, axis), edge);
        if (skipZero && delta == 0.0f)
            continue;
        history.push(new UndoMoveShapes(shape, along(axis, delta)));
    }
}

void makeSameSize(UndoHistory& history, const QList<Shape*>& selection, ArrangeAxis axis, bool uniform,
                  const QString& name)
{
    const QList<Shape*> shapes = collectAlignShapes(selection);
    if (shapes.size() < 2)
        return;
    const float reference = spanOf(shapes.last(), axis).extent;
    if (reference < smallestSize)
        return;
    NamedUndoGroup group(history, name);
    for (Shape* shape : shapes) {
        const float extent = spanOf(shape, axis).extent;
        const float factor = std::fabs(extent) < smallestSize ? 1.0f : reference / extent;
        const Point2 scale = uniform ? Point2(factor, factor) : axis == ArrangeAxis::X ? Point2(factor, 1.0f)
                                                                                         : Point2(1.0f, factor);
        if (scale.x != 1.0f || scale.y != 1.0f)
            history.push(new UndoScaleShapes(shape, scale));
    }
}

struct DistributionRecord {
    Shape* shape = nullptr;
    Span span;
    float key = 0.0f;
};

QList<Point2> centredDeltas(const QList<DistributionRecord>& records, ArrangeAxis axis)
{
    const float first = records.first().span.centre();
    const float step = (records.last().span.centre() - first) / float(records.size() - 1);
    QList<Point2> deltas;
    float target = first;
    for (qsizetype i = 1; i + 1 < records.size(); ++i) {
        target += step;
        deltas.append(along(axis, target - records.at(i).span.centre()));
    }
    return deltas;
}

QList<Point2> spacedDeltas(const QList<DistributionRecord>& records, ArrangeAxis axis, float span)
{
    float total = 0.0f;
    for (const DistributionRecord& record : records)
        total += record.span.extent;
    const float gap = (span - total) / float(records.size() - 1);
    QList<Point2> deltas;
    float edge = records.first().span.max();
    for (qsizetype i = 1; i + 1 < records.size(); ++i) {
        edge += gap;
        deltas.append(along(axis, edge - records.at(i).span.min));
        edge += records.at(i).span.extent;
    }
    return deltas;
}

// The other shapes on the reference's lower and upper side, nearest first.
struct Sides {
    QList<Shape*> lower;
    QList<Shape*> upper;
};

Sides splitAround(const QList<Shape*>& others, ArrangeAxis axis, float centre)
{
    Sides sides;
    auto insertSorted = [axis](QList<Shape*>& list, Shape* shape, auto goesBefore) {
        const float own = spanOf(shape, axis).centre();
        auto at = std::find_if(list.begin(), list.end(),
                               [&](Shape* entry) { return goesBefore(own, spanOf(entry, axis).centre()); });
        list.insert(at, shape);
    };
    for (Shape* shape : others) {
        const float c = spanOf(shape, axis).centre();
        if (c < centre)
            insertSorted(sides.lower, shape, [](float own, float entry) { return entry < own; });
        else if (c > centre)
            insertSorted(sides.upper, shape, [](float own, float entry) { return entry > own; });
    }
    if (sides.lower.isEmpty() && sides.upper.isEmpty()) {
        // Every centre sits on the reference's: the list order decides.
        const qsizetype middle = others.size() / 2;
        for (qsizetype i = 0; i < others.size(); ++i) {
            if (i < middle)
                sides.lower.append(others.at(i));
            else if (i > middle)
                sides.upper.append(others.at(i));
        }
    }
    return sides;
}

} // namespace

void alignHorizontal(UndoHistory& history, const QList<Shape*>& selection, AlignEdge edge, const QString& word)
{
    align(history, selection, ArrangeAxis::X, edge, word, false);
}

void alignVertical(UndoHistory& history, const QList<Shape*>& selection, AlignEdge edge, const QString& word)
{
    align(history, selection, ArrangeAxis::Y, edge, word, true);
}

void alignCenters(UndoHistory& history, const QList<Shape*>& selection)
{
    const QList<Shape*> shapes = collectAlignShapes(selection);
    if (shapes.size() < 2)
        return;
    NamedUndoGroup group(history, QStringLiteral("Align centers"));
    const Rect2 reference = shapes.last()->Bounds();
    for (Shape* shape : shapes) {
        const Rect2 own = shape->Bounds();
        const Point2 delta(spanOf(reference, ArrangeAxis::X).centre() - spanOf(own, ArrangeAxis::X).centre(),
                           spanOf(reference, ArrangeAxis::Y).centre() - spanOf(own, ArrangeAxis::Y).centre());
        history.push(new UndoMoveShapes(shape, delta));
    }
}

void distributeShapes(UndoHistory& history, DistributeMode mode, const QList<Shape*>& selection, ArrangeAxis axis)
{
    const QList<Shape*> shapes = collectArrangeShapes(selection, true, true);
    if (shapes.size() < 3)
        return;
    QList<DistributionRecord> records;
    for (Shape* shape : shapes) {
        const Span span = spanOf(shape, axis);
        records.append({shape, span, mode == DistributeMode::Centred ? span.centre() : span.min});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const DistributionRecord& a, const DistributionRecord& b) { return a.key < b.key; });
    const QList<Point2> deltas = mode == DistributeMode::Centred
                                     ? centredDeltas(records, axis)
                                     : spacedDeltas(records, axis, spanOf(shapeListBounds(selection), axis).extent);
    QList<Shape*> inner;
    for (qsizetype i = 1; i + 1 < records.size(); ++i)
        inner.append(records.at(i).shape);
    history.push(new UndoSetShapePositions(inner, deltas));
}

void makeSameWidth(UndoHistory& history, const QList<Shape*>& selection, bool uniform)
{
    makeSameSize(history, selection, ArrangeAxis::X, uniform, QStringLiteral("Make same width"));
}

void makeSameHeight(UndoHistory& history, const QList<Shape*>& selection, bool uniform)
{
    makeSameSize(history, selection, ArrangeAxis::Y, uniform, QStringLiteral("Make same height"));
}

void moveTogether(UndoHistory& history, const QList<Shape*>& selection, ArrangeAxis axis)
{
    QList<Shape*> others = collectArrangeShapes(selection, false, true);
    if (others.size() < 2)
        return;
    Shape* reference = others.takeLast();
    const Span fixed = spanOf(reference, axis);
    const Sides sides = splitAround(others, axis, fixed.centre());
    NamedUndoGroup group(history, QStringLiteral("Move together ") +
                         (axis == ArrangeAxis::X ? QStringLiteral("horizontally") : QStringLiteral("vertically")));
    float packed = 0.0f;
    for (Shape* shape : sides.lower) {
        const Span span = spanOf(shape, axis);
        history.push(new UndoMoveShapes(shape, along(axis, fixed.min - span.max() - packed)));
        packed += span.extent;
    }
    packed = 0.0f;
    for (Shape* shape : sides.upper) {
        const Span span = spanOf(shape, axis);
        history.push(new UndoMoveShapes(shape, along(axis, fixed.max() - span.min + packed)));
        packed += span.extent;
    }
}
