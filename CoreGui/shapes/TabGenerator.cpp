#include "shapes/TabGenerator.h"
#include "base/SeamRegistry.h"

#include "cutsettings/CutSetting.h"
#include "geometry/OutputTolerance.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "shapes/path/PathWalker.h"

#include <algorithm>
#include <cmath>

namespace {

LayerShapesSource& shapesSource()
{
    static LayerShapesSource source;
    return source;
}

} // namespace

const SeamRegistration layerShapesSeam("setLayerShapesSource", [] { return bool(shapesSource()); });

void setLayerShapesSource(LayerShapesSource source)
{
    shapesSource() = std::move(source);
}

QList<Shape*> layerShapes(Shape* shape)
{
    if (!shapesSource() || !shape->cutSetting)
        return {shape};
    return shapesSource()(shape->cutSetting->layer);
}

TabGenerator::TabGenerator(CutSetting* setting) : cutSetting(setting) {}

TabGenerator::~TabGenerator()
{
    ClearPaths();
}

void TabGenerator::ClearPaths()
{
    qDeleteAll(paths);
    paths.clear();
    owners.clear();
}

// Counts and spacings come from files and editors; a NaN, a huge count or a
// hair-thin spacing would otherwise run away.
void TabGenerator::readParameters()
{
    const TabParams& block = cutSetting->appliedTabsValid ? cutSetting->appliedTabs : cutSetting->tabs;
    useSpacing = block.tabsUseSpacing;
    spacing = std::isfinite(block.tabSpacing) ? block.tabSpacing : 0.0f;
    if (spacing > 0.0f)
        spacing = std::max(spacing, minTabSpacing);
    count = std::min(block.tabCount, maxTabsPerOutline);
    countMax = std::min(block.tabCountMax, maxTabsPerOutline);
    limitMax = block.limitMaxTabs;
}

bool TabGenerator::stepFor(double length, float& e, float& h) const
{
    const float L = float(length);
    if (!useSpacing) {
        e = L / float(count);
        h = e / 2.0f;
        return e > 0.0f;
    }
    e = spacing;
    h = 0.0f;
    if (count > 1 || limitMax) {
        const double n = std::ceil(length / spacing);
        int t = 0;
        bool taken = false;
        if (n < count) {
            t = count;
            taken = true;
        } else if (limitMax && countMax < n) {
            t = countMax;
            taken = true;
        }
        if (taken && t > 0) {
            e = L / float(t);
            h = e / 2.0f;
            return e > 0.0f;
        }
    }
    // However long the outline, no more than the cap.
    if (length / e > maxTabsPerOutline) {
        e = L / float(maxTabsPerOutline);
        h = 0.0f;
    }
    return e > 0.0f;
}

void TabGenerator::Run()
{
    if (!cutSetting)
        return;
    readParameters();
    for (Shape* shape : std::as_const(shapes))
        shape->activeTabs().clear();
    if (useSpacing ? !(spacing > 0.0f) : count <= 0)
        return;

    ClearPaths();
    for (Shape* shape : std::as_const(shapes)) {
        const qsizetype first = paths.size();
        shape->CollectPaths(paths, outputTolerance(), XForm::identity);
        for (qsizetype i = first; i < paths.size(); ++i)
            owners.insert(paths[i], shape);
    }

    PathTree tree;
    // Only closed outlines have holes: a path beside an open one keeps its tabs.
    tree.includeOpen = false;
    if (skipInner) {
        QList<Shape*> list(paths.begin(), paths.end());
        tree.build(list, false, false, true);
    }

    for (PathShape* path : std::as_const(paths)) {
        if (skipInner) {
            const PathTreeNode* node = tree.nodeOf(path);
            if (node && node->depth > 0)
                continue;
        }
        // A path without an outline gets no tabs; the others still do.
        PathShape* outline = path->GetPath();
        if (!outline || outline->prims.isEmpty())
            continue;
        float e = 0.0f;
        float h = 0.0f;
        if (!stepFor(outline->PathLength(), e, h))
            continue;
        Shape* owner = owners.value(path);
        owner->settleGroupMoves();
        const XForm inverse = owner->GetWorldTransform().inverted();
        owner->activeTabs().append(PlaceTabs(outline, e, h, inverse));
        owner->setActiveTabsManual(false);
        owner->stateFlags &= quint8(~Shape::TabsStale);
    }
}

QList<Point2> TabGenerator::PlaceTabs(PathShape* path, float e, float h, const XForm& inverse) const
{
    QList<Point2> tabs;
    if (!(e > 0.0f))
        return tabs;
    const double length = path->PathLength();
    PathWalker walker;
    walker.setPath(path);
    Point2 p;
    double at = 0.0; // distance walked so far; curves do not advance the walker's own count
    double lastAt = 0.0;
    if (h == 0.0f) {
        walker.GetPoint(p);
        tabs.append(inverse.map(p));
    }
    float step = h > 0.0f ? h : e;
    while (walker.StepTransformed(step, false)) {
        at += step;
        walker.GetPoint(p);
        tabs.append(inverse.map(p));
        lastAt = at;
        step = e;
    }
    // Too close to the first tab across the start of a closed outline.
    if (tabs.size() > 1 && e > (length - lastAt) + h + 0.0009999999)
        tabs.removeLast();
    return tabs;
}
