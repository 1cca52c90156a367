#include "shapeops/NestPass.h"

#include "base/CriticalMessage.h"
#include "shapeops/ConvexHull.h"
#include "shapeops/NestOptimizer.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <QCoreApplication>
#include <QSet>

#include <array>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr float pieceTolerance = 0.2f;     // flattening of the pieces to nest
constexpr float pieceCloseDistance = 0.001f; // ends this close count as closed
constexpr double tinyLength = 2.220446049250313e-16;
constexpr double quarterTurn = 1.5707963705062866;

QString tr(const char* text)
{
    return QCoreApplication::translate("QuickNest", text);
}

Point2 centre(const Rect2& r)
{
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

} // namespace

void turnAboutCentre(PathShape& outline, float angle)
{
    const Point2 c = centre(outline.Bounds());
    XForm m = outline.transform;
    m.translate({-c.x, -c.y});
    m.rotate(angle);
    m.translate(c);
    outline.SetTransform(m);
}

NestPassResult nestPass(const QList<NestPiece>& pieces, const NestSize& size, const Point2& origin,
                        const NestSettings& settings, const OutlineSources& sources)
{
    NestPassResult result;
    QList<NestItem> items;
    items.reserve(pieces.size());
    for (const NestPiece& piece : pieces) {
        const Rect2 b = piece.outline->Bounds();
        const float p = settings.padding;
        const PackRect grown{b.w + 2 * p, b.h + 2 * p, b.x - p, b.y - p, false};
        items.append(NestItem{piece.outline, grown, grown, false});
    }
    const NestSize used = NestOptimizer::Execute(items, size, !settings.lockRotation);
    if (used.area() <= 0.0f || used.w > size.w || used.h > size.h) {
        result.failed = true;
        return result;
    }
    const bool oneMirror = settings.mirrorX != settings.mirrorY;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NestItem& item = items[i];
        const NestPiece& piece = pieces[i];
        if (!item.placed) {
            result.unnested.append(piece);
            continue;
        }
        PathShape& outline = *piece.outline;
        if (item.placement.rotated)
            turnAboutCentre(outline, float(oneMirror ? -quarterTurn : quarterTurn));
        const Point2 from = centre(outline.Bounds());
        const Point2 to{origin.x + item.placement.x + item.placement.w * 0.5f,
                        origin.y + item.placement.y + item.placement.h * 0.5f};
        XForm m = outline.transform;
        m.translate(to - from);
        outline.SetTransform(m);
        for (const PathTreeNode* node : piece.nodes)
            applyOutlineMove(node, m, sources, result.moved, result.transforms, settings.lockInner);
    }
    return result;
}

void applyOutlineMove(const PathTreeNode* node, const XForm& move, const OutlineSources& sources,
                      QList<Shape*>& shapes, QList<XForm>& transforms, bool recurse)
{
    if (Shape* source = sources.value(node->shape); source && !shapes.contains(source)) {
        const XForm parentWorld = source->parent ? source->parent->GetWorldTransform() : XForm();
        shapes.append(source);
        transforms.append(source->GetWorldTransform() * move * parentWorld.inverted());
    }
    if (!recurse)
        return;
    for (const PathTreeNode* child : node->children)
        applyOutlineMove(child, move, sources, shapes, transforms, true);
}

QList<PathShape*> outlinePieces(Shape* shape, OutlineSources& sources)
{
    QList<PathShape*> out;
    std::unique_ptr<Shape> copy(makePathCopy(shape, pieceTolerance));
    if (!copy || copy->GetType() != ShapeKind::Path)
        return out;
    auto* whole = static_cast<PathShape*>(copy.get());
    std::vector<std::unique_ptr<PathShape>> parts = whole->SubpathVector();
    if (parts.empty())
        parts.emplace_back(static_cast<PathShape*>(copy.release()));
    for (std::unique_ptr<PathShape>& part : parts) {
        part->CloseOpenEnds(pieceCloseDistance, false);
        part->countFlags = 0;
        part->sourceGroup = nullptr;
        sources.insert(part.get(), shape);
        out.append(part.release());
    }
    return out;
}

QList<PathShape*> collectNestOutlines(const QList<Shape*>& shapes, float tolerance, OutlineSources& sources)
{
    QList<PathShape*> out;
    for (Shape* shape : shapes) {
        switch (shape->GetType()) {
        case ShapeKind::Text:
        case ShapeKind::Group:
            if (PathShape* hull = convexHullOutline(shape, tolerance)) {
                sources.insert(hull, shape);
                out.append(hull);
            }
            break;
        case ShapeKind::VirtualArray:
            break;
        default:
            out.append(outlinePieces(shape, sources));
        }
    }
    return out;
}

float minimalBoundsAngle(PathShape* outline, float tolerance)
{
    ConvexHull hull;
    hull.addShapeFlattened(outline, tolerance);
    hull.compute();
    const QList<Point2>& h = hull.hull;
    const qsizetype n = h.size();
    double best = std::numeric_limits<double>::max();
    double bestAngle = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        const Point2 d = h[(i + 1) % n] - h[i];
        const double dx = d.x, dy = d.y;
        if (dx * dx + dy * dy < tinyLength)
            continue;
        const double a = std::fabs(dx) < tinyLength ? (dy > 0 ? -quarterTurn : quarterTurn) : -std::atan2(dy, dx);
        const double c = std::cos(a), s = std::sin(a);
        float minX = std::numeric_limits<float>::max(), minY = minX;
        float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
        for (const Point2& p : h) {
            const float x = float(p.x * c - p.y * s);
            const float y = float(p.x * s + p.y * c);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        const double area = double(maxX - minX) * double(maxY - minY);
        if (area < best) {
            best = area;
            bestAngle = a;
        }
    }
    return float(-bestAngle);
}

QString quickNestFailureTitle()
{
    return tr("Quick Nest Unsuccessful");
}

Shape* findNestTarget(const QList<Shape*>& selection)
{
    Shape* target = nullptr;
    std::array<Point2, 4> corners{};
    float bestArea = 0.0f;
    for (Shape* shape : selection) {
        PathShape* path = shape->GetPath();
        if (!path)
            continue;
        const std::optional<std::array<Point2, 4>> rect = path->AsRectangle();
        if (!rect)
            continue;
        const Rect2 b = shape->Bounds();
        const float area = b.w * b.h;
        if (!target || area > bestArea) {
            target = shape;
            bestArea = area;
            corners = *rect;
        }
    }
    const QString title = quickNestFailureTitle();
    if (!target) {
        showCriticalMessage(title, tr("Select a target rectangle to nest into"));
        return nullptr;
    }
    constexpr float alignTolerance = 0.0001f;
    if (std::fabs(corners[0].x - corners[1].x) > alignTolerance && std::fabs(corners[0].y - corners[1].y) > alignTolerance) {
        showCriticalMessage(title, tr("Target rectangle must be axis aligned"));
        return nullptr;
    }
    return target;
}
