#include "undo/DockShapesCommand.h"

#include "base/CommandReport.h"
#include "base/ProgressReporter.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "document/ProjectPreferences.h"
#include "shapeops/DockEdge.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeList.h"
#include "shapes/ShapeListIterator.h"
#include "shapes/ShapeListUtils.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Docking", text);
}

struct DockSettings {
    float padding = 0.0f;
    float edgeBuffer = 0.0f;
    bool lockInner = true;
    bool moveAsGroup = true;
};

DockSettings readDockSettings()
{
    const ProjectPreferences& prefs = projectPreferences();
    return {prefs.floatValue(QStringLiteral("DockPadding")), prefs.floatValue(QStringLiteral("DockEdgeBuffer")),
            prefs.boolValue(QStringLiteral("DockLockInner")), prefs.boolValue(QStringLiteral("DockMoveAsGroup"))};
}

struct Mover {
    Shape* shape = nullptr;
    DockEdgeList edges;
    QList<Shape*> inner; // selected shapes inside this one that travel with it
    // The smallest gap to the obstacles seen so far. A step moves every
    // mover and no obstacle, so it takes each gap down by the step; only the
    // obstacles added since need a query.
    bool hit = false;
    float gap = 0.0f;

    void meet(const DockObstacles& obstacles)
    {
        float g = 0.0f;
        if (obstacles.gapOfEdges(edges, g) && (!hit || g < gap)) {
            gap = g;
            hit = true;
        }
    }
};

// The work area's wall the movers run into, as an inclusive obstacle edge.
std::unique_ptr<DockEdge> workspaceWall(DockDirection direction, float buffer)
{
    const WorkspaceExtents& ws = workspaceExtents();
    const float x0 = float(ws.originX), y0 = float(ws.originY);
    const float x1 = x0 + ws.workAreaSize.x, y1 = y0 + ws.workAreaSize.y;
    const DockSide side = opposite(DockSide(int(direction)));
    switch (direction) {
    case DockDirection::Right:
        return std::make_unique<DockEdge>(x1 - buffer, y0, x1 - buffer, y1, side, true);
    case DockDirection::Left:
        return std::make_unique<DockEdge>(x0 + buffer, y0, x0 + buffer, y1, side, true);
    case DockDirection::Up:
        return std::make_unique<DockEdge>(x0, y1 - buffer, x1, y1 - buffer, side, true);
    case DockDirection::Down:
        return std::make_unique<DockEdge>(x0, y0 + buffer, x1, y0 + buffer, side, true);
    }
    return nullptr;
}

Point2 stepOf(DockDirection direction, float d)
{
    switch (direction) {
    case DockDirection::Right:
        return {d, 0.0f};
    case DockDirection::Left:
        return {-d, 0.0f};
    case DockDirection::Up:
        return {0.0f, d};
    case DockDirection::Down:
        return {0.0f, -d};
    }
    return {};
}

// Selected non-group shapes whose outline lies inside another selected
// non-group shape's: they travel with that shape instead of docking.
QHash<Shape*, QList<Shape*>> innerShapes(const QList<Shape*>& selection)
{
    QHash<Shape*, QList<Shape*>> inner;
    for (Shape* a : selection) {
        PathShape* outer = a->GetType() == ShapeKind::Group ? nullptr : a->GetPath();
        if (!outer)
            continue;
        for (Shape* b : selection) {
            if (b == a || b->GetType() == ShapeKind::Group)
                continue;
            if (PathShape* p = b->GetPath(); p && outer->ContainsShape(*p))
                inner[a].append(b);
        }
    }
    return inner;
}

QList<Shape*> moverShapes(const std::vector<Mover>& movers)
{
    QList<Shape*> out;
    for (const Mover& m : movers)
        out.append(m.shape);
    return out;
}

} // namespace

bool isInDockPath(Shape* candidate, const QList<Shape*>& movers, DockDirection direction)
{
    const Rect2 o = candidate->Bounds();
    for (Shape* mover : movers) {
        const Rect2 m = mover->Bounds();
        const bool acrossY = o.y < m.y + m.h && m.y < o.y + o.h;
        const bool acrossX = o.x < m.x + m.w && m.x < o.x + o.w;
        bool ahead = false;
        switch (direction) {
        case DockDirection::Right:
            ahead = acrossY && m.x < o.x + o.w;
            break;
        case DockDirection::Left:
            ahead = acrossY && o.x < m.x + m.w;
            break;
        case DockDirection::Up:
            ahead = acrossX && m.y < o.y + o.h;
            break;
        case DockDirection::Down:
            ahead = acrossX && o.y < m.y + m.h;
            break;
        }
        if (ahead)
            return true;
    }
    return false;
}

QList<Shape*> collectDockObstacles(const QList<Shape*>& selection, ProjectDocument& document, ShapeList& madeCopies)
{
    QSet<Shape*> excluded;
    const auto exclude = [&](Shape* s) {
        excluded.insert(s);
        if (s->arrayUser)
            excluded.insert(s->arrayUser);
    };
    for (Shape* s : selection) {
        exclude(s);
        if (s->GetType() == ShapeKind::Group) {
            for (Shape* child : static_cast<GroupShape*>(s)->FlattenChildren())
                exclude(child);
        }
    }
    const QList<Shape*> exclusions(excluded.begin(), excluded.end());
    QList<Shape*> candidates;
    for (ShapeListIterator it(static_cast<Shape*>(document.shapes.head)); it.current; it.next(true)) {
        Shape* s = it.current;
        if (excluded.contains(s) || s->GetType() == ShapeKind::Group)
            continue;
        if (s->GetType() == ShapeKind::VirtualArray) {
            collectLeafShapes(candidates, s, exclusions, true, madeCopies);
            continue;
        }
        candidates.append(s);
    }
    return candidates;
}

bool dockShapes(const QList<Shape*>& selection, DockDirection direction, ProjectDocument* document)
{
    if (selection.isEmpty())
        return false;
    const DockSettings settings = readDockSettings();
    const DockSide moverSide = DockSide(int(direction));
    const DockSide obstacleSide = opposite(moverSide);
    const QString cancelledText = tr("Docking operation cancelled");

    ShapeList madeCopies(ShapeList::Owning);
    const QList<Shape*> candidates = collectDockObstacles(selection, *document, madeCopies);
    std::unique_ptr<ProgressReporter> analysis = createProgress({tr("Analyzing objects..."), true});
    analysis->setRange(0, int(selection.size() + candidates.size()));
    int looked = 0;

    QSet<Shape*> innerOfSome;
    QHash<Shape*, QList<Shape*>> inner;
    if (settings.lockInner) {
        inner = innerShapes(selection);
        for (const QList<Shape*>& list : std::as_const(inner))
            innerOfSome.unite(QSet<Shape*>(list.begin(), list.end()));
    }
    std::vector<Mover> movers;
    for (Shape* s : selection) {
        if (!innerOfSome.contains(s))
            movers.push_back({s, {}, inner.value(s)});
    }

    DockObstacles obstacles;
    obstacles.add(workspaceWall(direction, settings.edgeBuffer));
    const QList<Shape*> moving = moverShapes(movers);
    for (Shape* candidate : candidates) {
        if (isInDockPath(candidate, moving, direction))
            obstacles.add(collectDockEdges(candidate, obstacleSide));
        analysis->report(++looked);
        if (analysis->cancelled()) {
            reportCommandMessage(cancelledText);
            return false;
        }
    }
    for (auto it = movers.begin(); it != movers.end();) {
        it->edges = collectDockEdges(it->shape, moverSide);
        analysis->report(++looked);
        if (analysis->cancelled()) {
            reportCommandMessage(cancelledText);
            return false;
        }
        if (it->edges.empty()) {
            obstacles.add(collectDockEdges(it->shape, obstacleSide));
            it = movers.erase(it);
        } else {
            ++it;
        }
    }
    analysis.reset();

    const int moverCount = int(movers.size());
    reportCommandMessage(tr("Docking ") + QString::number(moverCount) + tr(" objects"));
    std::unique_ptr<ProgressReporter> docking = createProgress({tr("Docking objects..."), true});
    docking->setRange(0, moverCount);
    std::unique_ptr<UndoGroup> group;
    bool cancelled = false;
    for (Mover& m : movers)
        m.meet(obstacles);
    DockObstacles fresh; // obstacles the movers have not met yet
    while (!movers.empty()) {
        docking->report(moverCount - int(movers.size()));
        cancelled = docking->cancelled();
        if (fresh.size() > 0) {
            for (Mover& m : movers)
                m.meet(fresh);
            fresh = DockObstacles();
        }
        bool dockedInPlace = false;
        std::ptrdiff_t best = -1;
        float bestTravel = 0.0f;
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(movers.size());) {
            const Mover& m = movers[size_t(i)];
            if (!m.hit) {
                ++i;
                continue;
            }
            if (m.gap <= settings.padding) {
                // Already in contact: an obstacle from now on, where it stands.
                fresh.add(collectDockEdges(m.shape, obstacleSide));
                movers.erase(movers.begin() + i);
                if (best > i)
                    --best;
                dockedInPlace = true;
                continue;
            }
            const float travel = m.gap - settings.padding;
            if (best < 0 || travel < bestTravel) {
                best = i;
                bestTravel = travel;
            }
            ++i;
        }
        if (!dockedInPlace) {
            if (best < 0)
                break;
            const Point2 move = stepOf(direction, bestTravel);
            if (!group) {
                group = std::make_unique<UndoGroup>();
                group->setName(QStringLiteral("Dock Shapes"));
            }
            group->addNewest(new UndoMoveShapes(moverShapes(movers), move));
            for (const Mover& m : movers) {
                if (!m.inner.isEmpty())
                    group->addNewest(new UndoMoveShapes(m.inner, move));
            }
            Shape* arrived = movers[size_t(best)].shape;
            movers.erase(movers.begin() + best);
            fresh.add(collectDockEdges(arrived, obstacleSide));
            for (Mover& m : movers) {
                m.gap -= bestTravel;
                for (std::unique_ptr<DockEdge>& e : m.edges)
                    e->translate(move.x, move.y);
            }
        }
        if (settings.moveAsGroup || cancelled)
            break;
    }
    docking.reset();

    const bool moved = group != nullptr;
    if (group && cancelled)
        group->undo(); // a cancelled docking leaves no trace, not even a redo step
    else if (group)
        undoHistory().push(group.release());
    if (cancelled)
        reportCommandMessage(cancelledText);
    else
        reportCommandMessage(QString::number(moverCount) + QCoreApplication::translate("Number of shapes that have been docked", " shapes docked"));
    return moved && !cancelled;
}
