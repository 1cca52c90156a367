#include "job/CutOptimizer.h"

#include "cutsettings/CutSetting.h"
#include "job/DependencyGraph.h"
#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <random>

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

// How a scored tour is run.
struct TourSetup {
    Point2 position;
    PathTree* tree = nullptr;
    DependencyGraph* graph = nullptr;
    bool galvo = false;
    bool improve = true;
};

QList<Shape*> scoredTour(const QList<Shape*>& items, int flags, const TourSetup& setup)
{
    CutOptimizer opt;
    opt.items = items;
    opt.flags = flags;
    opt.position = setup.position;
    opt.setGalvo(setup.galvo);
    opt.tree = setup.tree;
    opt.graph = setup.graph;
    opt.improveTour = setup.improve;
    opt.addOrderKey(CutOptimizer::ByScore);
    opt.run();
    return opt.items;
}

// A scored tour of items from position with flags, over a tree of them
// when asked (closed loops need their tree node).
QList<Shape*> tour(QList<Shape*> items, int flags, Point2 position, bool withTree = false, bool galvo = false)
{
    PathTree tree;
    tree.logTiming = false;
    if (withTree)
        tree.build(items, false, false, true);
    return scoredTour(items, flags, {position, &tree, nullptr, galvo});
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

namespace {

Point2 endOf(const Shape* s)
{
    const auto* p = static_cast<const PathShape*>(s);
    return p->verts.at(p->prims.items().constLast().p1).pos();
}

double travelOf(const QList<Shape*>& order, Point2 at)
{
    double total = 0.0;
    for (const Shape* s : order) {
        total += (startOf(s) - at).length();
        at = endOf(s);
    }
    return total;
}

// Regular polygons of radius 3 in rows of `columns` at `pitch`, each moved by
// up to `jitter` on both axes and starting at a random vertex (fixed seed).
struct RingField {
    int count;
    int columns;
    int sides;
    float pitch;
    float jitter;
    unsigned seed;
};

QList<Shape*> ringField(Paths& p, const RingField& f)
{
    QList<Shape*> rings;
    std::mt19937 random(f.seed);
    std::uniform_real_distribution<float> offset(-f.jitter, f.jitter);
    std::uniform_int_distribution<int> turn(0, f.sides - 1);
    for (int i = 0; i < f.count; ++i) {
        Point2 centre(f.pitch * float(i % f.columns + 1), f.pitch * float(i / f.columns + 1));
        if (f.jitter > 0.0f) {
            const float dx = offset(random);
            centre = centre + Point2(dx, offset(random));
        }
        QList<Point2> ring = pathfix::regularPolygon(f.sides, centre, 3.0f);
        std::rotate(ring.begin(), ring.begin() + turn(random), ring.end());
        rings.append(p.add(ring, true));
    }
    return rings;
}

// Open wandering lines at random places (fixed seed), plus a long V whose
// tip passes the origin while its ends lie far off and a short line a little
// farther away.
void addOpenPaths(Paths& p, QList<Shape*>& items)
{
    items.append(p.add({{0, 50}, {1, 0}, {0, -50}}, false));
    items.append(p.add({{10, 0}, {11, 0}}, false));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coord(30.0f, 100.0f), step(-3.0f, 3.0f);
    for (int i = 0; i < 100; ++i) {
        QList<Point2> points{{coord(random), coord(random)}};
        for (int k = 1; k < 8; ++k)
            points.append(points.constLast() + Point2(step(random), step(random)));
        items.append(p.add(points, false));
    }
}

} // namespace

TEST(CutOptimizer, ChooseBestStartingPointNeverLengthensOpenPaths)
{
    for (bool improve : {false, true}) {
        QList<double> travel;
        QList<QList<Point2>> starts;
        for (bool entryPoint : {false, true}) {
            Paths p;
            QList<Shape*> items;
            addOpenPaths(p, items);
            PathTree tree;
            tree.logTiming = false;
            tree.build(items, false, false, true);
            const int flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::InnerFirst
                | (entryPoint ? CutOptimizer::OptimalEntryPoint : 0);
            const QList<Shape*> order = scoredTour(items, flags, {Point2(), &tree, nullptr, true, improve});
            travel.append(travelOf(order, Point2()));
            QList<Point2>& orderStarts = starts.emplace_back();
            for (const Shape* s : order)
                orderStarts.append(startOf(s));
        }
        EXPECT_LE(travel[1], travel[0] + 1e-3) << improve;
        EXPECT_EQ(starts[1].first(), Point2(10, 0)) << improve; // not the V drawn in by its tip
        // The scored tour is the same; the improver searches deeper with the
        // best start point, so the improved tour may only be shorter.
        if (!improve) {
            EXPECT_EQ(starts[1], starts[0]);
        }
    }
}

// Blocks of the layer, priority and group keys stay whole and in their order
// when the tour inside each is improved.
TEST(CutOptimizer, ImprovedToursKeepTheOrderingKeysBlocks)
{
    for (int key : {CutOptimizer::ByLayer, CutOptimizer::ByPriority, CutOptimizer::ByGroup}) {
        Paths p;
        CutSetting second;
        second.setLayer(&p.record);
        p.layer.priority = 1;
        second.priority = 2;
        GroupShape groups[2];
        for (GroupShape& g : groups) {
            g.bounds = Rect2(0, 0, 200, 1);
            g.cacheFlags = 0;
        }
        QList<Shape*> items;
        QHash<const Shape*, int> classOf;
        // Two classes side by side along x, the second listed first.
        for (int i = 0; i < 20; ++i) {
            const int c = (i + 1) % 2;
            const float x = 10.0f * float(i);
            PathShape* line = p.add({{x, 0}, {x + 1, 0}}, false, c == 0 ? &p.layer : &second);
            line->cutOrder = c;
            classOf.insert(line, c);
            items.append(line);
        }
        CutOptimizer opt;
        opt.items = items;
        opt.setGalvo(true);
        opt.flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::OptimalEntryPoint;
        opt.topLevelOf = [&](Shape* s) { return &groups[classOf.value(s)]; };
        opt.addOrderKey(key);
        opt.addOrderKey(CutOptimizer::ByScore);
        opt.run();
        ASSERT_EQ(QSet<Shape*>(opt.items.begin(), opt.items.end()), QSet<Shape*>(items.begin(), items.end()));
        int changes = 0;
        for (qsizetype i = 1; i < opt.items.size(); ++i) {
            const int before = classOf.value(opt.items[i - 1]), now = classOf.value(opt.items[i]);
            changes += before != now;
            if (key != CutOptimizer::ByGroup) {
                EXPECT_LE(before, now) << key;
            }
        }
        EXPECT_EQ(changes, 1) << key;
    }
}

namespace {

// A block as the builder gives it: a first pass over lines A and a second
// pass over lines B (waiting for every A through the first pass's barrier), a
// square with a counter inside it in the second pass, a square whose start
// the user set, an open path the user starts at its end and a raster line.
struct Block {
    Paths p;
    CutSetting firstPass;
    CutSetting secondPass;
    QList<Shape*> firstLines;
    QList<Shape*> secondLines;
    PathShape* outline = nullptr;
    PathShape* counter = nullptr;
    PathShape* userStart = nullptr;
    PathShape* fromItsEnd = nullptr;
    PathShape* scan = nullptr;
    QList<Shape*> items;
    PathTree tree;
    DependencyGraph graph;

    Block()
    {
        std::mt19937 random(9);
        std::uniform_real_distribution<float> coord(0.0f, 100.0f), step(-4.0f, 4.0f);
        for (int i = 0; i < 80; ++i) {
            const Point2 a(coord(random), coord(random));
            PathShape* line = p.add({a, a + Point2(step(random), step(random))}, false, i % 2 ? &secondPass : &firstPass);
            (i % 2 ? secondLines : firstLines).append(line);
            items.append(line);
        }
        outline = p.add(pathfix::square(40, 40, 20), true, &secondPass);
        counter = p.add(pathfix::square(45, 45, 10), true, &secondPass);
        userStart = p.add(pathfix::square(10, 80, 5), true, &secondPass);
        userStart->StartV = 2;
        fromItsEnd = p.add({{80, 10}, {85, 10}, {90, 10}}, false, &secondPass);
        fromItsEnd->StartV = 2;
        scan = p.add({{70, 70}, {80, 70}, {80, 71}, {70, 71}}, false, &secondPass);
        scan->outputFlags |= PathShape::ScanOutput;
        items += {outline, counter, userStart, fromItsEnd, scan};
        tree.logTiming = false;
        tree.build(items, false, false, true);
        graph.addNode(&firstPass, DependencyGraph::Barrier);
        for (Shape* s : std::as_const(items)) {
            const bool first = firstLines.contains(s);
            graph.addEdge(first ? &firstPass : &secondPass, DependencyGraph::Barrier, s, DependencyGraph::Cut);
            if (!first)
                graph.addEdge(s, DependencyGraph::Cut, &firstPass, DependencyGraph::Barrier);
        }
        graph.addEdge(outline, DependencyGraph::Cut, counter, DependencyGraph::Cut);
        graph.collectRoots();
    }

    QList<Shape*> order(bool improve)
    {
        const int flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse
            | CutOptimizer::OptimalEntryPoint | CutOptimizer::InnerFirst;
        return scoredTour(items, flags, {Point2(), &tree, &graph, true, improve});
    }
};

} // namespace

TEST(CutOptimizer, ImprovedToursKeepPassesInnerFirstAndUserChoices)
{
    Block scored;
    const double scoredTravel = travelOf(scored.order(false), Point2());
    Block block;
    const QList<Shape*> order = block.order(true);

    ASSERT_EQ(order.size(), block.items.size());
    EXPECT_EQ(QSet<Shape*>(order.begin(), order.end()), QSet<Shape*>(block.items.begin(), block.items.end()));
    qsizetype lastFirstPass = -1;
    qsizetype firstSecondPass = order.size();
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (block.firstLines.contains(order[i]))
            lastFirstPass = i;
        else
            firstSecondPass = std::min(firstSecondPass, i);
    }
    EXPECT_LT(lastFirstPass, firstSecondPass);
    EXPECT_LT(order.indexOf(block.counter), order.indexOf(block.outline));
    EXPECT_EQ(startOf(block.userStart), Point2(15, 85));
    EXPECT_EQ(startOf(block.fromItsEnd), Point2(90, 10));
    EXPECT_EQ(startOf(block.scan), Point2(70, 70));
    EXPECT_EQ(endOf(block.scan), Point2(70, 71));
    EXPECT_LT(travelOf(order, Point2()), scoredTravel);
}

// Nine letters of outline, hole and island, far apart, in shuffled order: a
// tour through the spatial index cuts every path once, each after everything
// inside it, and finishes one letter before it moves to the next.
TEST(CutOptimizer, LettersAreCutInsideOutOneAfterAnother)
{
    for (bool improve : {false, true}) {
        for (int entry : {0, int(CutOptimizer::OptimalEntryPoint)}) {
            Paths p;
            QList<Shape*> items;
            QHash<const Shape*, int> letterOf;
            QHash<const Shape*, int> layerOf; // 0 island, 1 hole, 2 outline
            for (int letter = 0; letter < 9; ++letter) {
                const float x = 40.0f * float(letter % 3);
                const float y = 40.0f * float(letter / 3);
                const float sizes[] = {3.0f, 11.0f, 20.0f};
                for (int ring = 0; ring < 3; ++ring) {
                    const float inset = (20.0f - sizes[ring]) / 2;
                    PathShape* s = p.add(pathfix::square(x + inset, y + inset, sizes[ring]), true);
                    items.append(s);
                    letterOf.insert(s, letter);
                    layerOf.insert(s, ring);
                }
            }
            std::shuffle(items.begin(), items.end(), std::mt19937(3));
            PathTree tree;
            tree.logTiming = false;
            tree.build(items, false, false, true);
            const int flags =
                CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::InnerFirst | entry;
            const QList<Shape*> order = scoredTour(items, flags, {Point2(), &tree, nullptr, false, improve});
            ASSERT_EQ(order.size(), items.size());
            EXPECT_EQ(QSet<Shape*>(order.begin(), order.end()), QSet<Shape*>(items.begin(), items.end()));
            for (qsizetype i = 0; i < order.size(); ++i) {
                // Rings of one letter come island, hole, outline, side by side.
                EXPECT_EQ(letterOf.value(order[i]), letterOf.value(order[i - i % 3])) << i;
                EXPECT_EQ(layerOf.value(order[i]), int(i % 3)) << i << " improve " << improve;
            }
            EXPECT_EQ(letterOf.value(order.first()), 0) << "the letter nearest the head's start comes first";
        }
    }
}

// A stack of concentric squares deeper than the improver's pair budget would
// allow if every path were paired with each that encloses it, among lines
// scattered round it: the improver still shortens the tour, and every square
// comes after all those inside it.
TEST(CutOptimizer, DeeplyNestedPathsStayInsideOutThroughTheImprover)
{
    Paths p;
    QList<Shape*> items;
    QList<Shape*> squares; // innermost first
    for (int ring = 0; ring < 200; ++ring)
        squares.append(p.add(pathfix::square(100.0f - float(ring), 100.0f - float(ring), 2.0f + 2.0f * float(ring)), true));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(0.0f, 400.0f);
    for (int i = 0; i < 60; ++i) {
        const Point2 a(coord(random), coord(random));
        items.append(p.add({a, a + Point2(1, 1)}, false));
    }
    items += squares;
    std::shuffle(items.begin(), items.end(), std::mt19937(2));
    const int flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::InnerFirst;
    auto run = [&](bool improve) {
        PathTree tree;
        tree.logTiming = false;
        tree.build(items, false, false, true);
        return scoredTour(items, flags, {Point2(), &tree, nullptr, false, improve});
    };
    const double scoredTravel = travelOf(run(false), Point2());
    const QList<Shape*> order = run(true);
    ASSERT_EQ(QSet<Shape*>(order.begin(), order.end()), QSet<Shape*>(items.begin(), items.end()));
    for (qsizetype ring = 1; ring < squares.size(); ++ring)
        EXPECT_LT(order.indexOf(squares[ring - 1]), order.indexOf(squares[ring])) << ring;
    EXPECT_LT(travelOf(order, Point2()), scoredTravel);
}

// Without the best start point the candidates are scored by where they start,
// yet the loop picked is entered at its vertex nearest the head: the first
// square from its corner nearest the head, and every circle of a field whose
// starts point every way from the vertex nearest where the last cut ended.
TEST(CutOptimizer, TheDefaultEntersEachPickedLoopWhereItComesNearestTheHead)
{
    for (int flags : {int(CutOptimizer::ReduceTravel), CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse}) {
        Paths p;
        PathShape* square = p.add(pathfix::square(10, 10, 10), true);
        const QList<Shape*> first = tour({square}, flags, Point2(30, 30), true);
        EXPECT_EQ(startOf(first.constFirst()), Point2(20, 20)) << flags;

        const QList<Shape*> circles = ringField(p, {36, 6, 24, 12.0f, 0.0f, 7});
        PathTree tree;
        tree.logTiming = false;
        tree.build(circles, false, false, true);
        const QList<Shape*> order = scoredTour(circles, flags, {Point2(), &tree, nullptr, false, false});
        ASSERT_EQ(order.size(), circles.size());
        const CutOptimizer metric; // the tour's distance weighs the axes as a default optimiser does
        Point2 at;
        for (const Shape* s : order) {
            const auto* path = static_cast<const PathShape*>(s);
            float nearest = std::numeric_limits<float>::max();
            for (const PathVert& v : path->verts.items())
                nearest = std::min(nearest, metric.weightedDistance(at, v.pos()));
            EXPECT_NEAR(metric.weightedDistance(at, startOf(s)), nearest, 1e-3f) << flags;
            at = endOf(s);
        }
    }
}

// Once the default's tour is improved, each loop is entered where the tour
// passes it best: the travel from the cut before it and to the cut after it
// is the least any of its vertices gives (octagons: every vertex is one the
// improver weighs).
TEST(CutOptimizer, TheImprovedDefaultEntersEachLoopWhereTheTourPassesItBest)
{
    for (int flags : {CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse,
                      CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::InnerFirst}) {
        Paths p;
        const QList<Shape*> loops = ringField(p, {48, 8, 8, 10.0f, 2.0f, 11});
        PathTree tree;
        tree.logTiming = false;
        tree.build(loops, false, false, true);
        const QList<Shape*> order = scoredTour(loops, flags, {Point2(), &tree, nullptr, false, true});
        ASSERT_EQ(order.size(), loops.size());
        const CutOptimizer metric; // the weights of a default optimiser
        for (qsizetype k = 0; k < order.size(); ++k) {
            const Point2 at = k > 0 ? endOf(order[k - 1]) : Point2();
            const std::optional<Point2> next = k + 1 < order.size() ? std::optional(startOf(order[k + 1])) : std::nullopt;
            auto cost = [&](const Point2& v) {
                return metric.weightedDistance(at, v) + (next ? metric.weightedDistance(v, *next) : 0.0f);
            };
            float least = std::numeric_limits<float>::max();
            for (const PathVert& v : static_cast<const PathShape*>(order[k])->verts.items())
                least = std::min(least, cost(v.pos()));
            EXPECT_LE(cost(startOf(order[k])), least + 1e-3f) << flags << " " << k;
            EXPECT_EQ(endOf(order[k]), startOf(order[k])) << flags << " " << k;
        }
    }
}
