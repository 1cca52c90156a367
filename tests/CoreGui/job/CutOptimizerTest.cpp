#include "job/CutOptimizer.h"

#include "cutsettings/CutSetting.h"
#include "job/DependencyGraph.h"
#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Paths owned by the test, all on one layer unless a test says otherwise.
struct Paths {
    LayerRecord record;
    CutSetting layer;
    QList<Shape*> owned;
    Paths() { layer.setLayer(&record); }
    ~Paths() { qDeleteAll(owned); }
    PathShape* add(const QList<Point2>& points, bool closed, CutSetting* on = nullptr)
    {
        PathShape* p = pathfix::polyline(points, closed).release();
        p->cutSetting = on ? on : &layer;
        owned.append(p);
        return p;
    }
};

Point2 startOf(const Shape* s)
{
    const auto* p = static_cast<const PathShape*>(s);
    return p->verts.at(p->prims.items().constFirst().p0).pos();
}

// A scored tour of items from position with flags, over a tree of them
// when asked (closed loops need their tree node).
QList<Shape*> tour(QList<Shape*> items, int flags, Point2 position, bool withTree = false, bool galvo = false)
{
    PathTree tree;
    tree.logTiming = false;
    if (withTree)
        tree.build(items, false, false, true);
    CutOptimizer opt;
    opt.items = items;
    opt.flags = flags;
    opt.position = position;
    opt.setGalvo(galvo);
    opt.tree = &tree;
    opt.addOrderKey(CutOptimizer::ByScore);
    opt.run();
    return opt.items;
}

} // namespace

TEST(CutOptimizer, WithoutKeysTheOrderStands)
{
    Paths p;
    QList<Shape*> items{p.add({{50, 0}, {60, 0}}, false), p.add({{0, 0}, {1, 0}}, false)};
    CutOptimizer opt;
    opt.items = items;
    opt.run();
    EXPECT_EQ(opt.items, items);
    EXPECT_EQ(opt.orderValue(items[0]), 0);
    EXPECT_EQ(opt.orderValue(items[1]), 0);
}

TEST(CutOptimizer, LayerKeyBeforeGroupKey)
{
    Paths p;
    CutSetting late;
    late.setLayer(&p.record);
    late.priority = 5;
    p.layer.priority = 1;
    // Two groups far apart, each with a path on both layers, and a loose path.
    GroupShape near, far;
    near.bounds = Rect2(0, 0, 10, 10);
    far.bounds = Rect2(100, 0, 10, 10);
    near.cacheFlags = far.cacheFlags = 0; // cached bounds as set
    PathShape* farEarly = p.add({{100, 0}, {110, 0}}, false);
    PathShape* nearLate = p.add({{0, 0}, {10, 0}}, false, &late);
    PathShape* nearEarly = p.add({{0, 5}, {10, 5}}, false);
    PathShape* farLate = p.add({{100, 5}, {110, 5}}, false, &late);
    QHash<Shape*, Shape*> top{{farEarly, &far}, {nearLate, &near}, {nearEarly, &near}, {farLate, &far}};

    CutOptimizer opt;
    opt.items = {farEarly, nearLate, nearEarly, farLate};
    opt.addOrderKey(CutOptimizer::ByLayer);
    opt.addOrderKey(CutOptimizer::ByGroup);
    opt.addOrderKey(CutOptimizer::ByLayer); // each key at most once
    opt.flags = CutOptimizer::ReduceTravel;
    opt.topLevelOf = [&](Shape* s) { return top.value(s); };
    opt.run();
    EXPECT_EQ(opt.keys.size(), 2);
    EXPECT_EQ(opt.items, QList<Shape*>({nearEarly, farEarly, farLate, nearLate}));
    // Runs keep unique values: blocks follow one another.
    EXPECT_LT(opt.orderValue(farEarly), opt.orderValue(farLate));
    EXPECT_EQ(opt.position, Point2(5, 5)); // the last group centre toured
}

TEST(CutOptimizer, PriorityKeyRanksDistinctValues)
{
    Paths p;
    QList<Shape*> items{p.add({{0, 0}, {1, 0}}, false), p.add({{2, 0}, {3, 0}}, false),
                        p.add({{4, 0}, {5, 0}}, false)};
    items[0]->cutOrder = 9;
    items[1]->cutOrder = -2;
    items[2]->cutOrder = 9;
    CutOptimizer opt;
    opt.items = items;
    opt.addOrderKey(CutOptimizer::ByPriority);
    opt.run();
    EXPECT_EQ(opt.items, QList<Shape*>({items[1], items[0], items[2]}));
    EXPECT_EQ(opt.orderValue(items[0]), 1);
    EXPECT_EQ(opt.orderValue(items[2]), 1);
}

TEST(CutOptimizer, TravelWeightsOfGalvoAndGantry)
{
    CutOptimizer opt;
    opt.setGalvo(false);
    EXPECT_FLOAT_EQ(opt.weightedDistance({0, 0}, {0, 10}), 15.0f);
    opt.setGalvo(true);
    EXPECT_FLOAT_EQ(opt.weightedDistance({0, 0}, {0, 10}), 10.0f);

    for (bool galvo : {false, true}) {
        Paths p;
        PathShape* alongX = p.add({{6, 0}, {6.5f, 0}}, false);
        PathShape* alongY = p.add({{0, 5}, {0, 5.5f}}, false);
        const QList<Shape*> order = tour({alongX, alongY}, CutOptimizer::ReduceTravel, Point2(0, 0), false, galvo);
        EXPECT_EQ(order.first(), galvo ? alongY : alongX) << galvo;
    }
}

TEST(CutOptimizer, InnerPathsFirstEvenWhenTheOutlineIsNearer)
{
    for (bool innerFirst : {false, true}) {
        Paths p;
        PathShape* outline = p.add(pathfix::square(0, 0, 20), true);
        PathShape* counter = p.add(pathfix::square(5, 5, 10), true);
        const int flags = CutOptimizer::ReduceTravel | (innerFirst ? CutOptimizer::InnerFirst : 0);
        const QList<Shape*> order = tour({outline, counter}, flags, Point2(-1, -1), true);
        EXPECT_EQ(order.first(), innerFirst ? counter : outline) << innerFirst;
    }
}

TEST(CutOptimizer, StartVertexAndDirectionAreHonoured)
{
    Paths p;
    // A closed square starting at vertex 2 (10, 10) although (0, 0) is nearer.
    PathShape* square = p.add(pathfix::square(0, 0, 10), true);
    square->StartV = 2;
    tour({square}, CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse, Point2(0, 0), true);
    EXPECT_EQ(startOf(square), Point2(10, 10));
    EXPECT_EQ(square->verts.at(square->prims.items().constFirst().p1).pos(), Point2(0, 10));

    // The same, cut backwards.
    PathShape* backwards = p.add(pathfix::square(0, 0, 10), true);
    backwards->StartV = 2;
    backwards->Direction = 1;
    tour({backwards}, CutOptimizer::ReduceTravel, Point2(0, 0), true);
    EXPECT_EQ(startOf(backwards), Point2(10, 10));
    EXPECT_EQ(backwards->verts.at(backwards->prims.items().constFirst().p1).pos(), Point2(10, 0));

    // An open path whose start vertex is its last is cut from that end.
    PathShape* open = p.add({{0, 0}, {10, 0}, {20, 0}}, false);
    open->StartV = 2;
    tour({open}, CutOptimizer::ReduceTravel, Point2(0, 0), true);
    EXPECT_EQ(startOf(open), Point2(20, 0));
}

TEST(CutOptimizer, NearestEndAndCornersAreChosen)
{
    Paths p;
    // Allowed to reverse, an open path starts at the end nearer the head.
    PathShape* open = p.add({{0, 0}, {10, 0}, {20, 0}}, false);
    tour({open}, CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse, Point2(21, 0));
    EXPECT_EQ(startOf(open), Point2(20, 0));

    // A rectangle with the best entry point and corners preferred starts at
    // the corner nearest the head; a straight-side vertex nearer still loses.
    PathShape* rect = p.add({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}}, true);
    tour({rect}, CutOptimizer::ReduceTravel | CutOptimizer::OptimalEntryPoint | CutOptimizer::ChooseCorners,
         Point2(11, -1), true);
    EXPECT_EQ(startOf(rect), Point2(20, 0));
}

TEST(CutOptimizer, RasterPathsAreNeverReversedOrRotated)
{
    Paths p;
    PathShape* scan = p.add({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, false);
    scan->outputFlags |= PathShape::ScanOutput;
    PathShape* ring = p.add(pathfix::square(30, 0, 10), true);
    ring->outputFlags |= PathShape::OffsetOutput;
    const int all = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::OptimalEntryPoint
        | CutOptimizer::BacklashSet | CutOptimizer::ReduceDirChanges;
    tour({scan, ring}, all, Point2(40, 10), true);
    EXPECT_EQ(startOf(scan), Point2(0, 0));
    EXPECT_EQ(startOf(ring), Point2(30, 0));
}

TEST(CutOptimizer, PathsOfABrokenGraphFollowThePickedOnes)
{
    Paths p;
    PathShape* free = p.add({{50, 0}, {51, 0}}, false);
    PathShape* a = p.add({{0, 0}, {1, 0}}, false);
    PathShape* b = p.add({{2, 0}, {3, 0}}, false);
    DependencyGraph graph;
    graph.addNode(free, DependencyGraph::Cut);
    graph.addEdge(a, DependencyGraph::Cut, b, DependencyGraph::Cut); // a waits for b
    graph.addEdge(b, DependencyGraph::Cut, a, DependencyGraph::Cut); // and b for a
    graph.collectRoots();
    CutOptimizer opt;
    opt.items = {a, b, free};
    opt.graph = &graph;
    opt.flags = CutOptimizer::ReduceTravel;
    opt.addOrderKey(CutOptimizer::ByScore);
    opt.run();
    EXPECT_EQ(opt.items, QList<Shape*>({free, a, b}));
    EXPECT_EQ(opt.orderValue(free), 0);
    EXPECT_EQ(opt.orderValue(a), 1);
    EXPECT_EQ(opt.orderValue(b), 2);
}

TEST(CutOptimizer, DirectionOrderTargetAndBand)
{
    // From the left: the target lies half a bed beyond the left edge and the
    // direction term counts 25 mm bands from it.
    CutOrderSettings s;
    s.byDirection = true;
    s.whichDirection = 2;
    EXPECT_EQ(s.preferredDirection(), Point2(-1, 0));
    CutOptimizer opt;
    opt.preferredDirection = s.preferredDirection();
    opt.workArea = Point2(600, 400);
    Paths p;
    PathShape* left = p.add({{10, 0}, {11, 0}}, false);
    PathShape* middle = p.add({{200, 0}, {201, 0}}, false);
    PathShape* right = p.add({{500, 0}, {501, 0}}, false);
    opt.items = {middle, left, right};
    opt.flags = CutOptimizer::ByDirection;
    opt.addOrderKey(CutOptimizer::ByScore);
    opt.run();
    EXPECT_EQ(opt.target, Point2(-300, 200));
    EXPECT_FLOAT_EQ(opt.directionTerm(Point2(12, 0)), 300.0f);
    EXPECT_FLOAT_EQ(opt.directionTerm(Point2(13, 0)), 325.0f);
    // The first clump is the 15 mm strip on the maximum-X side; the band then
    // grows towards smaller X.
    EXPECT_EQ(opt.items, QList<Shape*>({right, middle, left}));

    // A mirrored X axis puts the target on the other side.
    opt.mirrorX = true;
    opt.run();
    EXPECT_EQ(opt.target, Point2(900, 200));
}

TEST(CutOptimizer, SettingsGiveKeysFlagsAndDirection)
{
    CutOrderSettings s;
    s.byLayer = 1;
    s.byGroup = 0;
    s.byPriority = -1;
    s.hideBacklash = true;
    EXPECT_EQ(s.groupKeys(), QList<int>({CutOptimizer::ByGroup, CutOptimizer::ByLayer}));
    EXPECT_EQ(s.groupFlags(), 0x018);
    EXPECT_EQ(s.finalFlags(), 0x1D8);
    EXPECT_EQ(s.preferredDirection(), Point2(1, 0)); // without direction order
}
