#include "io/PdfClipRegion.h"

#include "geometry/Rect2.h"
#include "shapeops/ShapeBoolean.h"
#include "shapeops/ShapeCut.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <algorithm>

namespace {

// A box reaching this far (mm) past the region's edge still counts as inside.
constexpr float kEdgeMargin = 0.01f;

// A group of copies of the paths (the boolean engine reads them as closed).
std::unique_ptr<GroupShape> groupOfCopies(const QList<PathShape*>& paths)
{
    auto group = std::make_unique<GroupShape>();
    for (PathShape* path : paths)
        group->AddChild(path->Clone(), false);
    group->invalidate();
    return group;
}

// False, with no result, when the engine refused an operand (a coordinate beyond its range).
bool combine(Shape* subject, Shape* clip, BooleanOp op, std::unique_ptr<Shape>& result)
{
    ShapeBoolean boolean;
    boolean.subject = subject;
    boolean.clip = clip;
    boolean.silent = true;
    const bool ran = boolean.execute(int(op));
    result = boolean.takeResult();
    return ran;
}

// The closed paths of a result: the shape itself or its group's children.
QList<PathShape*> takePaths(std::unique_ptr<Shape> result)
{
    QList<PathShape*> out;
    if (!result)
        return out;
    if (result->GetType() == ShapeKind::Path) {
        out.append(static_cast<PathShape*>(result.release()));
        return out;
    }
    if (result->GetType() == ShapeKind::Group) {
        auto* group = static_cast<GroupShape*>(result.get());
        while (MinNode* node = group->children.head) {
            auto* child = static_cast<Shape*>(node);
            group->RemoveChild(child, false);
            if (child->GetType() == ShapeKind::Path)
                out.append(static_cast<PathShape*>(child));
            else
                delete child;
        }
    }
    return out;
}

} // namespace

bool PdfClipRegion::narrow(const QList<PathShape*>& paths)
{
    std::unique_ptr<GroupShape> outline = groupOfCopies(paths);
    std::unique_ptr<Shape> narrowed;
    if (!active) {
        // Through the engine once, so the region is the paths' even-odd area.
        if (!combine(outline.get(), nullptr, BooleanOp::Union, narrowed))
            return false;
        active = true;
        area = std::move(narrowed);
        return true;
    }
    if (!area)
        return true;
    if (!combine(area.get(), outline.get(), BooleanOp::Intersection, narrowed))
        return false;
    area = std::move(narrowed);
    return true;
}

QList<PathShape*> PdfClipRegion::clipArea(QList<PathShape*> paths) const
{
    if (!active)
        return paths;
    std::unique_ptr<GroupShape> subject = std::make_unique<GroupShape>();
    for (PathShape* path : paths)
        subject->AddChild(path, false);
    subject->invalidate();
    std::unique_ptr<Shape> outside;
    if (area && (!combine(subject.get(), area.get(), BooleanOp::Difference, outside) || !outside)) {
        // Wholly inside, or beyond the engine's range: the paths are handed back as they were.
        QList<PathShape*> kept;
        while (MinNode* node = subject->children.head) {
            auto* child = static_cast<PathShape*>(node);
            subject->RemoveChild(child, false);
            kept.append(child);
        }
        return kept;
    }
    if (!area)
        return {};
    std::unique_ptr<Shape> inside;
    combine(subject.get(), area.get(), BooleanOp::Intersection, inside);
    return takePaths(std::move(inside));
}

bool PdfClipRegion::contains(const Rect2& box) const
{
    if (!active)
        return true;
    if (!area)
        return false;
    // Writers clip an image to its own edges: rounding there is no cut.
    const float mx = std::min(kEdgeMargin, box.w / 4.0f), my = std::min(kEdgeMargin, box.h / 4.0f);
    const float x0 = box.x + mx, y0 = box.y + my, x1 = box.x + box.w - mx, y1 = box.y + box.h - my;
    PathShape rectangle;
    const Point2 corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const Point2& corner : corners)
        rectangle.verts.append(PathVert(corner));
    for (qint32 i = 0; i < 4; ++i)
        rectangle.prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
    rectangle.invalidate();
    std::unique_ptr<Shape> outside;
    return combine(&rectangle, area.get(), BooleanOp::Difference, outside) && !outside;
}

bool PdfClipRegion::clipLines(QList<PathShape*>& paths, QList<Shape*>& out) const
{
    if (!active) {
        for (PathShape* path : std::exchange(paths, {}))
            out.append(path);
        return true;
    }
    if (!area) {
        qDeleteAll(std::exchange(paths, {}));
        return true;
    }
    if (area->GetType() != ShapeKind::Path)
        return false;
    ShapeCut cut;
    QList<Shape*> operands(paths.begin(), paths.end());
    operands.append(area.get());
    if (!cut.setShapes(operands) || !cut.run())
        return false;
    out += cut.insideWhole + cut.insidePieces;
    qDeleteAll(cut.outsideWhole);
    qDeleteAll(cut.outsidePieces);
    qDeleteAll(std::exchange(paths, {}));
    return true;
}
