#pragma once

#include "job/CutPlan.h"

#include <QSet>

class GroupShape;
class PathTree;
class Protocol;
class RasterScanner;

// The rasterising stage: every item of a fill, offset-fill or image layer is
// replaced by the paths a driver can output (scan lines, offset rings), while
// the layer groups, the dependency graph and the containment tree keep
// pointing at live shapes.
class CutPlanRasterize
{
public:
    explicit CutPlanRasterize(CutPlan& plan) : plan(plan) {}

    // Replaces the block's fill, offset-fill and image items by their scan
    // paths and rings; base places the block in the build's progress.
    void rasterize(Protocol* driver, const QSet<GroupShape*>& floodGroups, PathTree& tree, int base);

private:
    struct ScanItem;
    ScanItem scanSettingsFor(Shape* item, LayerGroup* group, Protocol* driver, RasterScanner& scanner);
    // Items inserted behind the slot go into done: they are not scanned again.
    void scanFloodGroup(GroupShape* item, LayerGroup* group, qsizetype slot, Protocol* driver,
                        RasterScanner& scanner, PathTree& tree, QSet<Shape*>& done);
    void scanItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver, RasterScanner& scanner,
                  QSet<Shape*>& done);
    void offsetFillItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver);
    void adoptShape(const Shape* from, Shape* to);
    void placeCrossHatch(PathShape* cross, PathShape* passPath, LayerGroup* group, qsizetype slot, bool append,
                         QSet<Shape*>& done);
    void addRepeatPass(PathShape* key, CutSetting* setting, PathShape* path);

    CutPlan& plan;
};
