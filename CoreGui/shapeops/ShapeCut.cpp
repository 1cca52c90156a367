#include "shapeops/ShapeCut.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "geometry/OutputTolerance.h"
#include "shapeops/ShapeBoolean.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <memory>
#include <utility>

namespace {

// The tool layer that carries image crop outlines.
constexpr int cropLayerIndex = 30;
constexpr float rejoinTolerance = 0.005f;
constexpr float rejoinCloseDistance = 0.0025f;

// A copy that no longer depends on the shape's parents.
Shape* worldCopy(Shape* shape)
{
    Shape* copy = shape->Clone();
    copy->SetTransform(shape->GetWorldTransform());
    return copy;
}

// The layer goes to every leaf.
void setLayerRecursive(Shape* shape, CutSetting* layer)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            setLayerRecursive(static_cast<Shape*>(c), layer);
        return;
    }
    shape->cutSetting = layer;
}

// The shape's outline as a path of its own with the shape's base state; the
// path itself when it is one.
std::unique_ptr<PathShape> pathCopyOf(Shape* shape)
{
    PathShape* outline = shape->GetPath();
    if (!outline)
        return nullptr;
    auto path = std::make_unique<PathShape>();
    path->CopyBase(*shape);
    path->setGeometry(outline->geometry(), true);
    path->invalidate();
    return path;
}

PathShape* copyOnLayer(const PathShape& path, CutSetting* layer)
{
    auto* copy = static_cast<PathShape*>(path.Clone());
    copy->cutSetting = layer;
    return copy;
}

} // namespace

ShapeCut::~ShapeCut()
{
    delete cutter;
}

bool ShapeCut::setShapes(const QList<Shape*>& list)
{
    shapes = list;
    delete std::exchange(cutter, nullptr);
    quickTest = false;
    if (shapes.isEmpty())
        return false;
    Shape* last = shapes.takeLast();
    if (!last->GetPath())
        return false;
    Shape* copy = makePathCopy(last, outputTolerance());
    if (!copy || copy->GetType() != ShapeKind::Path) {
        delete copy;
        shapes.clear();
        return false;
    }
    cutter = static_cast<PathShape*>(copy);
    // Only a convex cutter may use the one-sided edge test.
    quickTest = cutter->CornerTest();
    return true;
}

bool ShapeCut::run()
{
    if (!cutter)
        return false;
    QElapsedTimer timer;
    timer.start();
    for (Shape* s : std::as_const(shapes))
        addShape(s);
    const bool cut = cutQueuedAreas();
    if (!cut)
        discardResults();
    if (debugLogFlag())
        qDebug().nospace() << "ShapeCut:" << timer.elapsed() << "ms";
    return cut;
}

void ShapeCut::discardResults()
{
    for (QList<Shape*>* list : {&insideWhole, &outsideWhole, &insidePieces, &outsidePieces})
        qDeleteAll(std::exchange(*list, {}));
    for (QList<MaskPair>* list : {&insideMasks, &outsideMasks}) {
        for (const MaskPair& pair : std::exchange(*list, {})) {
            delete pair.first;
            delete pair.second;
        }
    }
    qDeleteAll(std::exchange(areaQueue, {}));
}

void ShapeCut::addShape(Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            addShape(static_cast<Shape*>(c));
        break;
    case ShapeKind::Bitmap:
        cutBitmap(static_cast<BitmapShape*>(shape));
        break;
    default:
        cutShape(shape);
        break;
    }
}

bool ShapeCut::cutterContains(PathShape& path)
{
    if (quickTest && cutter->ContainsConvex(path, true))
        return true;
    return cutter->ContainsShape(path);
}

void ShapeCut::cutShape(Shape* shape)
{
    Shape* copy = worldCopy(shape);
    std::unique_ptr<PathShape> path = pathCopyOf(copy);
    if (!path || path->prims.isEmpty() || !cutter->Bounds().intersects(path->Bounds())) {
        // Nothing to cut: the copy stays whole.
        outsideWhole.append(copy);
        return;
    }
    if (cutterContains(*path)) {
        insideWhole.append(copy);
        return;
    }
    if (copy->IsClosed() && copy->cutSetting && copy->cutSetting->HasFill()) {
        areaQueue.append(copy);
        return;
    }
    PathShape* inside = nullptr;
    PathShape* outside = nullptr;
    path->SplitByShape(*cutter, &inside, &outside);
    if (inside && outside) {
        takePieces(inside, insidePieces);
        takePieces(outside, outsidePieces);
        delete copy;
    } else if (inside) {
        insideWhole.append(copy);
    } else if (outside) {
        outsideWhole.append(copy);
    } else {
        delete copy;
    }
}

void ShapeCut::takePieces(PathShape* part, QList<Shape*>& into)
{
    if (!part->HasMultipleSubpaths()) {
        into.append(part);
        return;
    }
    QList<Shape*> pieces;
    part->SplitSubpaths(pieces);
    delete part;
    rejoinPieces(pieces);
    into.append(pieces);
}

void ShapeCut::rejoinPieces(QList<Shape*>& pieces)
{
    bool joined = true;
    while (joined) {
        joined = false;
        for (qsizetype i = 0; i < pieces.size() && !joined; ++i) {
            for (qsizetype k = i + 1; k < pieces.size() && !joined; ++k) {
                auto* first = static_cast<PathShape*>(pieces[i]);
                auto* second = static_cast<PathShape*>(pieces[k]);
                PathShape* both = first->JoinOpenPaths(second, rejoinTolerance, rejoinCloseDistance);
                if (!both)
                    continue;
                delete first;
                delete second;
                pieces[i] = both;
                pieces.removeAt(k);
                joined = true;
            }
        }
    }
}

void ShapeCut::cutBitmap(BitmapShape* bitmap)
{
    if (bitmap->cropShape)
        return; // already cropped: cropping again is not possible
    Shape* copy = worldCopy(bitmap);
    PathShape* outline = copy->GetPath();
    if (!outline || !cutter->Bounds().intersects(copy->Bounds())) {
        outsideWhole.append(copy);
        return;
    }
    if (cutterContains(*outline)) {
        insideWhole.append(copy);
        return;
    }
    CutSetting* cropLayer = layerSettingAt(cropLayerIndex, false);
    insideMasks.append({copy, copyOnLayer(*cutter, cropLayer)});

    auto* ownOutline = copyOnLayer(*outline, cropLayer);
    ownOutline->SetTransform(copy->transform);
    auto* mask = new GroupShape;
    mask->AddChild(copyOnLayer(*cutter, cropLayer), false);
    mask->AddChild(ownOutline, false);
    outsideMasks.append({worldCopy(copy), mask});
}

// Filled shapes are cut as areas, one layer at a time: the cutter's
// intersection with them inside, their difference with it outside.
bool ShapeCut::cutQueuedAreas()
{
    bool refused = false;
    while (!areaQueue.isEmpty() && !refused) {
        CutSetting* layer = areaQueue.first()->cutSetting;
        GroupShape areas;
        for (qsizetype i = areaQueue.size() - 1; i >= 0; --i) {
            if (areaQueue[i]->cutSetting == layer)
                areas.AddChild(areaQueue.takeAt(i), false);
        }
        const auto cut = [&](Shape* subject, Shape* clip, BooleanOp op, QList<Shape*>& into) {
            ShapeBoolean boolean;
            boolean.subject = subject;
            boolean.clip = clip;
            if (!boolean.execute(int(op))) {
                refused = true;
                return;
            }
            if (std::unique_ptr<Shape> result = boolean.takeResult()) {
                setLayerRecursive(result.get(), layer);
                into.append(result.release());
            }
        };
        cut(cutter, &areas, BooleanOp::Intersection, insidePieces);
        if (!refused)
            cut(&areas, cutter, BooleanOp::Difference, outsidePieces);
    }
    return !refused;
}
