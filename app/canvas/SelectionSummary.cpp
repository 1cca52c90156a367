#include "canvas/SelectionSummary.h"

#include "cutsettings/CutSetting.h"
#include "geometry/CubicBezier.h"
#include "geometry/Measures.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeList.h"
#include "shapes/path/PathShape.h"

#include <QSet>

namespace {

// How far a curve may stray from its line and still count as flat.
constexpr double flatCurveTolerance = 0.25;

bool isLocked(const Shape& shape)
{
    return shape.stateFlags & Shape::Locked;
}

bool isKind(const Shape& shape, ShapeKind kind)
{
    return shape.GetType() == kind;
}

bool isAttachedText(const Shape& shape)
{
    return isKind(shape, ShapeKind::Text) && (shape.stateFlags & Shape::HasAttachment);
}

bool hasOutline(Shape& shape)
{
    return shape.GetPath() != nullptr;
}

bool isClosedOutline(Shape& shape)
{
    return hasOutline(shape) && shape.IsClosed();
}

// A path of two vertices joined by one primitive of the kind.
const PathShape* singleSegment(Shape& shape, PathPrim::Type type)
{
    if (!isKind(shape, ShapeKind::Path))
        return nullptr;
    const auto& path = static_cast<const PathShape&>(shape);
    if (path.verts.size() != 2 || path.prims.size() != 1 || path.prims.at(0).type != type)
        return nullptr;
    return &path;
}

// The curve's points at a quarter, half and three quarters lie near the line
// through its start and first control point (through its end when that
// control point sits on the start, as on a curve made from a line).
bool isFlatCurve(const PathShape& path)
{
    CubicBezier curve;
    if (!path.GetBezier(0, curve))
        return false;
    const XForm& m = path.transform;
    const Point2 start = m.map(curve.p0);
    const Point2 direction = curve.c0 == curve.p0 ? m.map(curve.p1) : m.map(curve.c0);
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        const Point2 p = m.map(bezierPoint(curve.p0, curve.c0, curve.c1, curve.p1, t));
        if (lineDistanceD(QPointF(p.x, p.y), QPointF(start.x, start.y), QPointF(direction.x, direction.y))
            > flatCurveTolerance)
            return false;
    }
    return true;
}

bool isCircle(Shape& shape)
{
    switch (shape.GetType()) {
    case ShapeKind::Ellipse:
        return static_cast<EllipseShape&>(shape).IsCircle();
    case ShapeKind::Path:
    case ShapeKind::Polygon:
        return shape.GetPath() && shape.GetPath()->IsCircle();
    default:
        return false;
    }
}

// Two shapes, one a text and the other a shape with an outline that carries
// no text yet; a text in last place must itself be free and unlocked.
bool canAttachText(Shape& first, Shape& last)
{
    const bool textLast = isKind(last, ShapeKind::Text);
    Shape& text = textLast ? last : first;
    Shape& target = textLast ? first : last;
    if (!isKind(text, ShapeKind::Text))
        return false;
    if (isKind(target, ShapeKind::Group) || isKind(target, ShapeKind::Bitmap) || isKind(target, ShapeKind::Text)
        || (target.stateFlags & Shape::Attached) || !hasOutline(target))
        return false;
    return !textLast || (!isLocked(text) && !text.AttachedShape());
}

bool isLineOrToolLayer(const CutSetting* setting)
{
    return !setting || setting->HasLine() || setting->IsTool();
}

} // namespace

quint64 sharedGeometryId(const Shape& shape)
{
    if (!isKind(shape, ShapeKind::Path))
        return 0;
    const auto& path = static_cast<const PathShape&>(shape);
    if (path.prims.useCount() < 2)
        return 0;
    return quint64(reinterpret_cast<quintptr>(path.prims.sharedId()));
}

bool allPathsClosed(Shape& shape)
{
    if (!isKind(shape, ShapeKind::Group))
        return isClosedOutline(shape);
    for (MinNode* node = static_cast<GroupShape&>(shape).children.head; node; node = node->next) {
        if (!allPathsClosed(*static_cast<Shape*>(node)))
            return false;
    }
    return true;
}

bool groupHasClosedShape(const Shape& group)
{
    for (Shape* child : static_cast<const GroupShape&>(group).FlattenChildren()) {
        if (child->IsClosed())
            return true;
    }
    return false;
}

SelectionSummary summarizeSelection(const ShapeList& selection)
{
    SelectionSummary s;
    const qsizetype count = selection.size();
    s.hasSelection = count > 0;
    s.severalSelected = count > 1;
    s.twoSelected = count == 2;
    s.moreThanTwoSelected = count > 2;
    // "Every selected shape" holds for an empty selection, as the loop below reads it.
    s.allLockedOrAttachedText = s.allFillable = s.noGroupOrBitmap = s.sameSharedGeometry = true;
    s.threeCircles = count == 3;
    bool allBitmaps = true;
    QSet<quint64> geometryIds;
    int openPaths = 0;
    for (Shape* shape : selection.shapes) {
        const bool locked = isLocked(*shape);
        const ShapeKind kind = shape->GetType();
        const bool bitmap = kind == ShapeKind::Bitmap;
        const bool group = kind == ShapeKind::Group;
        s.anyLocked |= locked;
        s.anyUnlocked |= !locked;
        s.anyBitmap |= bitmap;
        s.anyNonBitmap |= !bitmap;
        allBitmaps &= bitmap;
        if (bitmap || group)
            s.noGroupOrBitmap = false;
        if (!locked && !isAttachedText(*shape))
            ++s.editableCount;
        if (!locked && !isAttachedText(*shape))
            s.allLockedOrAttachedText = false;
        if (!locked && group)
            s.anyUnlockedGroup = true;
        if (!locked && kind != ShapeKind::Path && !group && !bitmap)
            s.anyUnlockedOther = true;
        if (!locked && kind == ShapeKind::Path && !shape->IsClosed())
            ++openPaths;
        if (!shape->IsFillable())
            s.allFillable = false;
        if (s.threeCircles && !isCircle(*shape))
            s.threeCircles = false;
        const quint64 id = sharedGeometryId(*shape);
        if (id == 0 || (!geometryIds.isEmpty() && !geometryIds.contains(id)))
            s.sameSharedGeometry = false;
        if (id != 0)
            geometryIds.insert(id);
    }
    s.sharedGeometryCount = int(geometryIds.size());
    s.anyOpenPath = openPaths > 0;
    s.severalOpenPaths = openPaths > 1;
    if (!s.hasSelection) {
        s.allBitmaps[0] = true;
    } else {
        std::fill(std::begin(s.allBitmaps), std::end(s.allBitmaps), allBitmaps);
    }
    if (s.hasSelection) {
        Shape& last = *selection.shapes.last();
        s.lastIsStraightLine = singleSegment(last, PathPrim::Line) != nullptr;
        const PathShape* curve = singleSegment(last, PathPrim::Bezier);
        s.lastIsFlatCurve = curve && isFlatCurve(*curve);
        s.lastClosed = s.severalSelected && isClosedOutline(last);
        if (s.twoSelected) {
            Shape& first = *selection.shapes.first();
            s.canAttachTextToPath = canAttachText(first, last);
            s.lastHasOutline = hasOutline(last);
            s.twoClosed = !isKind(first, ShapeKind::Bitmap) && !isKind(last, ShapeKind::Bitmap)
                          && std::all_of(selection.shapes.cbegin(), selection.shapes.cend(), [](Shape* shape) {
                                 return isKind(*shape, ShapeKind::Group) ? allPathsClosed(*shape)
                                                                         : isClosedOutline(*shape);
                             });
        }
        s.singleClosed = count == 1 && !isKind(last, ShapeKind::Group) && !isKind(last, ShapeKind::Bitmap)
                         && last.IsClosed();
    }
    return s;
}

bool canCropImageToShape(const ShapeList& selection)
{
    if (selection.size() != 2)
        return false;
    Shape* first = selection.at(0);
    Shape* second = selection.at(1);
    const bool firstBitmap = isKind(*first, ShapeKind::Bitmap);
    if (firstBitmap == isKind(*second, ShapeKind::Bitmap))
        return false;
    Shape& bitmap = firstBitmap ? *first : *second;
    Shape& outline = firstBitmap ? *second : *first;
    if (bitmap.stateFlags & Shape::HasAttachment)
        return false;
    if (isKind(outline, ShapeKind::Group)) {
        QSet<const CutSetting*> settings;
        for (Shape* child : static_cast<const GroupShape&>(outline).FlattenChildren())
            settings.insert(child->cutSetting);
        if (settings.size() != 1 || !isLineOrToolLayer(*settings.cbegin()))
            return false;
        return groupHasClosedShape(outline);
    }
    return isLineOrToolLayer(outline.cutSetting) && outline.IsClosed();
}
