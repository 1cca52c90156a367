#include "undo/QuickNestCommand.h"

#include "base/CriticalMessage.h"
#include "document/ProjectPreferences.h"
#include "geometry/OutputTolerance.h"
#include "shapeops/NestPass.h"
#include "shapes/ArrayParams.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSetShapeTransforms.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("QuickNest", text);
}

NestSettings readNestSettings()
{
    const ProjectPreferences& prefs = projectPreferences();
    NestSettings s;
    s.padding = prefs.floatValue(QStringLiteral("DockPadding"));
    s.edgeBuffer = prefs.floatValue(QStringLiteral("DockEdgeBuffer"));
    s.lockInner = prefs.boolValue(QStringLiteral("DockLockInner"));
    s.lockRotation = prefs.boolValue(QStringLiteral("DockQuickNestLockRotation"));
    s.tolerance = outputTolerance();
    currentDeviceMirror(s.mirrorX, s.mirrorY);
    return s;
}

// The nest area of a target: its bounds less the edge buffer on every side.
Rect2 nestArea(Shape& target, float buffer)
{
    Rect2 r = target.Bounds();
    return {r.x + buffer, r.y + buffer, r.w - 2 * buffer, r.h - 2 * buffer};
}

// One item per source shape: all of its outlines (those not inside another
// with lockInner) travel together, so the pieces of one shape can never be
// placed apart. A shape of several pieces is packed by a combined outline.
QList<NestPiece> buildPieces(const PathTree& tree, const OutlineSources& sources, bool lockInner,
                             std::vector<std::unique_ptr<PathShape>>& combined)
{
    QList<Shape*> order;
    QHash<Shape*, QList<const PathTreeNode*>> bySource;
    for (const PathTreeNode* node : tree.nodes) {
        // A piece without primitives (a lone point) has nothing to pack.
        if ((lockInner && node->depth > 0) || !node->path || node->path->prims.isEmpty())
            continue;
        Shape* source = sources.value(node->shape);
        if (!bySource.contains(source))
            order.append(source);
        bySource[source].append(node);
    }
    QList<NestPiece> pieces;
    for (Shape* source : order) {
        const QList<const PathTreeNode*>& nodes = bySource[source];
        PathShape* outline = nodes.first()->path;
        if (nodes.size() > 1) {
            auto joined = std::make_unique<PathShape>();
            for (const PathTreeNode* n : nodes)
                joined->AppendPath(*n->path);
            joined->invalidate();
            outline = joined.get();
            combined.push_back(std::move(joined));
        }
        pieces.append({outline, nodes});
    }
    return pieces;
}

void pushQuickNest(ProjectDocument* document, const QList<Shape*>& moved, const QList<XForm>& transforms,
                   QList<Shape*>& targetCopies)
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Quick Nest"));
    history.push(new UndoSetShapeTransforms(moved, transforms, QStringLiteral("Quick Nest")));
    if (!targetCopies.isEmpty())
        history.push(new UndoAddNewShapes(document, targetCopies, nullptr, false));
    history.endGroup();
    targetCopies.clear(); // the history owns them now
}

} // namespace

bool quickNest(const QList<Shape*>& selection, ProjectDocument* document)
{
    if (selection.isEmpty())
        return false;
    for (Shape* s : selection)
        s->invalidate();
    Shape* target = findNestTarget(selection);
    if (!target)
        return false;
    const NestSettings settings = readNestSettings();
    Rect2 area = nestArea(*target, settings.edgeBuffer);
    const NestSize size{area.w, area.h};

    QList<Shape*> toNest = selection;
    toNest.removeAll(target);
    OutlineSources sources;
    QList<PathShape*> outlines = collectNestOutlines(toNest, settings.tolerance, sources);
    const auto freeOutlines = qScopeGuard([&] { qDeleteAll(outlines); });
    PathTree tree;
    tree.markShapes = false;
    tree.logTiming = false;
    tree.includeOpen = true;
    tree.build({outlines.begin(), outlines.end()}, false, false, true);

    std::vector<std::unique_ptr<PathShape>> combined;
    QList<NestPiece> items = buildPieces(tree, sources, settings.lockInner, combined);
    if (!settings.lockRotation) {
        for (const NestPiece& piece : items)
            turnAboutCentre(*piece.outline, minimalBoundsAngle(piece.outline, settings.tolerance));
    }

    QList<Shape*> moved;
    QList<XForm> transforms;
    QList<Shape*> targetCopies;
    const auto freeCopies = qScopeGuard([&] { qDeleteAll(targetCopies); });
    int passes = 0;
    while (!items.isEmpty()) {
        NestPassResult pass = nestPass(items, size, {area.x, area.y}, settings, sources);
        if (pass.failed) {
            if (passes == 0) {
                showCriticalMessage(quickNestFailureTitle(), tr("Optimization yielded zero bounding box"));
                return false;
            }
            showCriticalMessage(quickNestFailureTitle(), tr("Some objects remain un-nested"));
            delete targetCopies.takeLast();
            break;
        }
        moved.append(pass.moved);
        transforms.append(pass.transforms);
        ++passes;
        items = pass.unnested;
        if (items.isEmpty())
            break;
        Shape* copy = target->Clone();
        copy->cutSetting = target->cutSetting;
        copy->Translate({0.0f, -1.5f * target->Bounds().h * float(passes)});
        targetCopies.append(copy);
        area = nestArea(*copy, settings.edgeBuffer);
    }
    if (moved.isEmpty())
        return false;
    pushQuickNest(document, moved, transforms, targetCopies);
    return true;
}
