#include "job/CutOrderImprover.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

namespace {

Point2 startOf(const PathShape* p)
{
    return p->verts.at(p->prims.items().constFirst().p0).pos();
}

Point2 endOf(const PathShape* p)
{
    return p->verts.at(p->prims.items().constLast().p1).pos();
}

// Head travel from start through the paths as they now stand.
double travelThrough(Point2 at, const QList<PathShape*>& order, float weightY = 1.0f)
{
    double total = 0.0;
    for (const PathShape* p : order) {
        const Point2 d = startOf(p) - at;
        total += std::hypot(double(d.x), double(d.y) * weightY);
        at = endOf(p);
    }
    return total;
}

// Paths owned by a test.
struct Paths {
    std::vector<std::unique_ptr<PathShape>> owned;
    PathShape* keep(std::unique_ptr<PathShape> p)
    {
        owned.push_back(std::move(p));
        return owned.back().get();
    }
    // A tiny closed square: a cut that starts and ends at p.
    PathShape* dot(Point2 p) { return keep(pathfix::polyline(pathfix::square(p.x, p.y, 0.2f), true)); }
    PathShape* line(Point2 a, Point2 b) { return keep(pathfix::polyline({a, b}, false)); }
    PathShape* loop(const QList<Point2>& points) { return keep(pathfix::polyline(points, true)); }
};

QList<float> xsOf(const QList<PathShape*>& order)
{
    QList<float> xs;
    for (const PathShape* p : order)
        xs.append(startOf(p).x);
    return xs;
}

} // namespace

// Fixed cuts along a line, visited out of order from the origin: moving one
// cut (Or-opt) or cutting a stretch backwards (2-opt) finds the short tour.
TEST(CutOrderImprover, MovesShortenABadTour)
{
    struct Case {
        const char* name;
        QList<Point2> tour;
        QList<float> expectedXs;
        double expectedTravel;
    };
    const QList<Case> cases{
        {"one cut out of place", {{10, 0}, {30, 0}, {20, 0}, {40, 0}}, {10, 20, 30, 40}, 40.0},
        {"crossing legs", {{10, 0}, {20, 10}, {20, 0}, {30, 10}}, {10, 20, 20, 30}, 40.0},
        {"a stretch the wrong way round", {{50, 0}, {40, 0}, {30, 0}, {20, 0}, {10, 0}}, {10, 20, 30, 40, 50}, 50.0},
    };
    for (const Case& c : cases) {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.0f);
        QList<PathShape*> given;
        for (const Point2& p : c.tour) {
            given.append(paths.dot(p));
            improver.addCut(given.constLast(), CutFreedom::Fixed, 0);
        }
        const double before = improver.travel();
        improver.improve();
        EXPECT_NEAR(improver.travel(), c.expectedTravel, 1e-3) << c.name;
        const QList<PathShape*> order = improver.apply();
        EXPECT_EQ(xsOf(order), c.expectedXs) << c.name;
        EXPECT_LT(travelThrough(Point2(), order), before - 5.0) << c.name;
        EXPECT_NEAR(travelThrough(Point2(), order), c.expectedTravel, 1e-3) << c.name;
    }
}

// Two stretches of paths cut one way only between two other cuts, each path
// ending where the next begins and every join far from the rest: no move of
// up to three paths and no stretch cut backwards gains, but the stretches
// changing places whole saves 60 mm.
TEST(CutOrderImprover, StretchesChangePlacesWhole)
{
    Paths paths;
    // In at `in`, out at `out`, through three far joins.
    auto stretch = [&paths](Point2 in, QList<Point2> joins, Point2 out) {
        QList<PathShape*> lines;
        joins.prepend(in);
        joins.append(out);
        for (qsizetype i = 1; i < joins.size(); ++i)
            lines.append(paths.line(joins[i - 1], joins[i]));
        return lines;
    };
    const QList<PathShape*> first{paths.line({-5, 0}, {0, 0})};
    const QList<PathShape*> late = stretch({30, 0}, {{30, 1000}, {-1000, 1000}, {-1000, -1000}}, {40, 0});
    const QList<PathShape*> early = stretch({10, 0}, {{1000, -1000}, {2000, 0}, {1000, 2000}}, {20, 0});
    const QList<PathShape*> last{paths.line({50, 0}, {55, 0})};
    CutOrderImprover improver(1.0f, 1.0f);
    improver.start = Point2(-5, 0);
    for (PathShape* p : first + late + early + last)
        improver.addCut(p, CutFreedom::Fixed, 0);
    improver.improve();
    EXPECT_NEAR(improver.travel(), 30.0, 1e-3);
    EXPECT_EQ(improver.apply(), first + early + late + last);
}

// An open path may start at its nearer end; a loop may start where the way in
// and out is shortest, among its allowed vertices (a Reenterable one once
// the tour stands). Fixed cuts stay as drawn.
TEST(CutOrderImprover, EndsAndEntriesFollowTheFreedom)
{
    struct Case {
        const char* name;
        CutFreedom lineFreedom;
        CutFreedom loopFreedom;
        QList<int> loopEntries;
        Point2 lineStart;
        Point2 loopStart;
    };
    const QList<Case> cases{
        {"free", CutFreedom::Reversible, CutFreedom::Rotatable, {}, {10, 0}, {40, 5}},
        {"corners 0 and 1 only", CutFreedom::Reversible, CutFreedom::Rotatable, {1}, {10, 0}, {30, -5}},
        {"entered once the tour stands", CutFreedom::Reversible, CutFreedom::Reenterable, {}, {10, 0}, {40, 5}},
        {"fixed", CutFreedom::Fixed, CutFreedom::Fixed, {}, {20, 0}, {30, -5}},
    };
    for (const Case& c : cases) {
        Paths paths;
        PathShape* line = paths.line({20, 0}, {10, 0});
        PathShape* loop = paths.loop(pathfix::square(30, -5, 10));
        PathShape* dot = paths.dot({50, 5});
        const QList<PathPrim> loopPrims = loop->prims.items();
        CutOrderImprover improver(1.0f, 1.0f);
        improver.addCut(line, c.lineFreedom, 0);
        improver.addCut(loop, c.loopFreedom, 0, c.loopEntries);
        improver.addCut(dot, CutFreedom::Fixed, 0);
        improver.improve();
        const QList<PathShape*> order = improver.apply();
        EXPECT_EQ(order, QList<PathShape*>({line, loop, dot})) << c.name;
        EXPECT_EQ(startOf(line), c.lineStart) << c.name;
        EXPECT_EQ(startOf(loop), c.loopStart) << c.name;
        // The loop is the same chain, closed at its new start.
        EXPECT_EQ(endOf(loop), startOf(loop)) << c.name;
        QList<PathPrim> rotated = loop->prims.items();
        const qsizetype k = rotated.indexOf(loopPrims.constFirst());
        ASSERT_GE(k, 0) << c.name;
        std::rotate(rotated.begin(), rotated.begin() + k, rotated.end());
        EXPECT_EQ(rotated, loopPrims) << c.name;
    }
}

// Related cuts keep their order, and no cut leaves its stretch, even where
// the shortest tour would need it.
TEST(CutOrderImprover, RelatedCutsAndStretchesKeepTheirOrder)
{
    {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.0f);
        for (auto [x, stretch] : {std::pair{30.0f, 0}, {10.0f, 0}, {20.0f, 1}, {40.0f, 1}})
            improver.addCut(paths.dot({x, 0}), CutFreedom::Fixed, stretch);
        improver.improve();
        // Without stretches: 10, 20, 30, 40.
        EXPECT_EQ(xsOf(improver.apply()), QList<float>({10, 30, 20, 40}));
    }
    {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.0f);
        const int outer = improver.addCut(paths.dot({30, 0}), CutFreedom::Fixed, 0);
        const int inner = improver.addCut(paths.dot({10, 0}), CutFreedom::Fixed, 0);
        improver.addCut(paths.dot({20, 0}), CutFreedom::Fixed, 0);
        improver.keepOrder(outer, inner);
        improver.improve();
        EXPECT_NEAR(improver.travel(), 50.0, 1e-3); // not 30: 10, 20, 30
        const QList<float> xs = xsOf(improver.apply());
        EXPECT_LT(xs.indexOf(30.0f), xs.indexOf(10.0f));
    }
}

// A random tour of every kind of cut, with stretches and related pairs:
// the result is a permutation of the same cuts, keeps every constraint,
// changes a path only as its freedom allows and is never longer.
TEST(CutOrderImprover, ResultIsAPermutationThatKeepsEveryConstraint)
{
    // The weight of Y, the first round's kicks a cut, the deeper kicks.
    for (auto [weightY, kicks, deep] :
         {std::tuple{1.0f, 0.0, qint64(0)}, {1.5f, 0.0, qint64(0)}, {1.5f, 1.0, qint64(0)}, {1.5f, 0.1, qint64(900)}}) {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> coord(0.0f, 100.0f), size(0.5f, 4.0f);
        std::uniform_int_distribution<int> kind(0, 4);
        Paths paths;
        CutOrderImprover improver(1.0f, weightY);
        improver.start = Point2(50, 50);
        QList<PathShape*> given;
        QList<CutFreedom> freedoms;
        QList<int> stretches;
        QList<QList<PathPrim>> primsBefore;
        QList<QList<int>> allowed;
        for (int i = 0; i < 300; ++i) {
            const Point2 at(coord(random), coord(random));
            const int k = kind(random);
            PathShape* p = k < 2 ? paths.line(at, at + Point2(size(random), size(random)))
                                 : paths.loop(pathfix::regularPolygon(6, at, size(random)));
            const CutFreedom freedom = k == 0 ? CutFreedom::Reversible
                : k == 1                      ? CutFreedom::Fixed
                : k == 2                      ? CutFreedom::Rotatable
                : k == 3                      ? CutFreedom::Fixed
                                              : CutFreedom::Reenterable;
            const QList<int> entries = i % 5 == 0 && k == 2 ? QList<int>{2, 4} : QList<int>{};
            given.append(p);
            freedoms.append(freedom);
            stretches.append(i / 100);
            primsBefore.append(p->prims.items());
            allowed.append(entries.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5} : QList<int>{0, 2, 4});
            improver.addCut(p, freedom, i / 100, entries);
        }
        QList<std::pair<int, int>> related;
        std::uniform_int_distribution<int> pick(0, 299);
        for (int r = 0; r < 60; ++r) {
            const int a = pick(random), b = pick(random);
            if (a != b) {
                related.append({std::min(a, b), std::max(a, b)});
                improver.keepOrder(a, b);
            }
        }
        const double before = travelThrough(improver.start, given, weightY);
        improver.kicksPerCut = kicks;
        improver.deepKicks = deep;
        improver.improve();
        const double modelled = improver.travel();
        const QList<PathShape*> order = improver.apply();

        ASSERT_EQ(order.size(), given.size());
        EXPECT_EQ(QSet<PathShape*>(order.begin(), order.end()), QSet<PathShape*>(given.begin(), given.end()));
        QHash<const PathShape*, qsizetype> at;
        for (qsizetype i = 0; i < order.size(); ++i)
            at.insert(order[i], i);
        for (qsizetype i = 1; i < order.size(); ++i)
            EXPECT_LE(stretches[given.indexOf(order[i - 1])], stretches[given.indexOf(order[i])]);
        for (auto [a, b] : related)
            EXPECT_LT(at.value(given[a]), at.value(given[b])) << a << " " << b;
        for (qsizetype i = 0; i < given.size(); ++i) {
            const QList<PathPrim>& now = given[i]->prims.items();
            const QList<PathPrim>& was = primsBefore[i];
            if (freedoms[i] == CutFreedom::Fixed) {
                EXPECT_EQ(now, was) << i;
            } else if (freedoms[i] == CutFreedom::Reversible) {
                const QList<PathPrim> reversed{PathPrim(was[0].type, was[0].p1, was[0].p0)};
                EXPECT_TRUE(now == was || now == reversed) << i;
            } else {
                const qsizetype k = was.indexOf(now.constFirst());
                EXPECT_TRUE(allowed[i].contains(int(k))) << i << " starts at " << k;
                QList<PathPrim> rotated = was;
                std::rotate(rotated.begin(), rotated.begin() + k, rotated.end());
                EXPECT_EQ(now, rotated) << i;
            }
        }
        const double after = travelThrough(improver.start, order, weightY);
        EXPECT_NEAR(after, modelled, 1e-2);
        EXPECT_LT(after, before * 0.8) << weightY;
    }
}

// The search is bounded by work, not by time: no budget leaves the tour as
// given; a small one stops before a local optimum (a second search still
// gains); the default reaches it (a second search gains nothing). Each result
// is the same whenever it is computed.
TEST(CutOrderImprover, TheWorkBudgetBoundsTheSearch)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f);
    QList<Point2> points;
    for (int i = 0; i < 400; ++i)
        points.append(Point2(coord(random), coord(random)));
    // The tour after a search with the given budget, and the travel a second
    // search with the default budget finds from there.
    auto search = [&](int workPerCut, double& travel, double& travelAfterAnother) {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.0f);
        for (const Point2& p : points)
            improver.addCut(paths.dot(p), CutFreedom::Fixed, 0);
        improver.workPerCut = workPerCut;
        improver.improve();
        travel = improver.travel();
        const QList<PathShape*> order = improver.apply();
        CutOrderImprover again(1.0f, 1.0f);
        for (PathShape* p : order)
            again.addCut(p, CutFreedom::Fixed, 0);
        again.improve();
        travelAfterAnother = again.travel();
        return xsOf(order);
    };
    double given = 0.0, unused = 0.0;
    const QList<float> asGiven = search(0, given, unused);
    QList<float> givenXs;
    for (const Point2& p : points)
        givenXs.append(p.x);
    EXPECT_EQ(asGiven, givenXs);
    double small = 0.0, smallThenMore = 0.0;
    const QList<float> afterSmall = search(1, small, smallThenMore);
    EXPECT_LT(small, given * 0.9);
    EXPECT_LT(smallThenMore, small - 1.0);
    double full = 0.0, fullThenMore = 0.0;
    const QList<float> afterFull = search(CutOrderImprover(1.0f, 1.0f).workPerCut, full, fullThenMore);
    EXPECT_LT(full, small);
    EXPECT_NEAR(fullThenMore, full, 1e-3);
    double smallAgain = 0.0;
    EXPECT_EQ(search(1, smallAgain, unused), afterSmall);
    EXPECT_EQ(smallAgain, small);
}

// Where the job returns to a finish position, the way out is travel too: the
// tour ends near it, the last open path is cut towards it and the last loop
// is entered where the way in and out is shortest. Without one the same cuts
// end where the travel to the last cut is least.
TEST(CutOrderImprover, TheTourEndsTowardTheFinish)
{
    struct Cut {
        CutFreedom freedom;
        QList<Point2> points; // one: a dot; two: a line; more: a loop
    };
    struct Case {
        const char* name;
        QList<Cut> cuts;
        Point2 start;
        std::optional<Point2> finish;
        QList<Point2> expectedStarts; // of the paths in the improved order
        double expectedTravel;        // the way out included
    };
    const Cut a{CutFreedom::Fixed, {{10, 0}}};
    const Cut b{CutFreedom::Fixed, {{0, 12}}};
    const QList<Point2> box = pathfix::square(30, -5, 10);
    const Cut line{CutFreedom::Reversible, {{10, 40}, {10, 10}}};
    const double ab = std::hypot(10.0, 12.0);
    const QList<Case> cases{
        {"open order", {a, b}, {0, 0}, std::nullopt, {{10, 0}, {0, 12}}, 10.0 + ab},
        {"order towards the finish", {a, b}, {0, 0}, Point2(20, 0), {{0, 12}, {10, 0}}, 12.0 + ab + 10.0},
        {"open loop", {{CutFreedom::Rotatable, box}}, {0, 0}, std::nullopt, {{30, -5}}, std::hypot(30.0, 5.0)},
        {"loop towards the finish", {{CutFreedom::Rotatable, box}}, {0, 0}, Point2(50, 10), {{30, 5}},
         std::hypot(30.0, 5.0) + std::hypot(20.0, 5.0)},
        {"loop entered once the tour stands", {{CutFreedom::Reenterable, box}}, {0, 0}, Point2(50, 10), {{30, 5}},
         std::hypot(30.0, 5.0) + std::hypot(20.0, 5.0)},
        {"open line", {line}, {0, 26}, std::nullopt, {{10, 40}}, std::hypot(10.0, 14.0)},
        {"line towards the finish", {line}, {0, 26}, Point2(10, 50), {{10, 10}}, std::hypot(10.0, 16.0) + 10.0},
    };
    for (const Case& c : cases) {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.0f);
        improver.start = c.start;
        improver.finish = c.finish;
        for (const Cut& cut : c.cuts) {
            PathShape* p = cut.points.size() == 1 ? paths.dot(cut.points[0])
                : cut.points.size() == 2           ? paths.line(cut.points[0], cut.points[1])
                                                   : paths.loop(cut.points);
            improver.addCut(p, cut.freedom, 0);
        }
        improver.improve();
        EXPECT_NEAR(improver.travel(), c.expectedTravel, 1e-3) << c.name;
        QList<Point2> starts;
        for (const PathShape* p : improver.apply())
            starts.append(startOf(p));
        EXPECT_EQ(starts, c.expectedStarts) << c.name;
    }
}

// Kicks after the longest legs look past the search's local optimum: the
// tour comes out shorter than the search alone leaves it, shorter again with
// deeper kicks after the first round, is what the improver says it is (every
// kick that did not pay undone in full), and is the same each time it is
// computed.
TEST(CutOrderImprover, KicksLookPastTheSearchsLocalOptimum)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f), size(0.5f, 4.0f);
    QList<std::pair<Point2, bool>> cuts; // where, and whether a loop (else an open line)
    for (int i = 0; i < 400; ++i)
        cuts.append({Point2(coord(random), coord(random)), i % 3 != 0});
    auto search = [&](double kicks, double& travel, qint64 deep = 0) {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.5f);
        for (const auto& [at, loop] : cuts) {
            if (loop)
                improver.addCut(paths.loop(pathfix::regularPolygon(6, at, 2.0f)), CutFreedom::Rotatable, 0);
            else
                improver.addCut(paths.line(at, at + Point2(3.0f, 1.0f)), CutFreedom::Reversible, 0);
        }
        improver.kicksPerCut = kicks;
        improver.deepKicks = deep;
        improver.improve();
        travel = improver.travel();
        const QList<PathShape*> order = improver.apply();
        EXPECT_NEAR(travelThrough(improver.start, order, 1.5f), travel, 1e-2) << kicks;
        return xsOf(order);
    };
    double searched = 0.0, kicked = 0.0, again = 0.0;
    search(0.0, searched);
    const QList<float> once = search(0.5, kicked);
    EXPECT_LT(kicked, searched - 1.0);
    EXPECT_EQ(search(0.5, again), once);
    EXPECT_EQ(again, kicked);
    double deeper = 0.0, deeperAgain = 0.0;
    const QList<float> deep = search(0.5, deeper, 1200);
    EXPECT_LT(deeper, kicked - 1.0);
    EXPECT_EQ(search(0.5, deeperAgain, 1200), deep);
    EXPECT_EQ(deeperAgain, deeper);

    // Squares in a diagonal row from the start have one shortest tour: each
    // entered at its corner on the diagonal, the travel that of the straight
    // line to the last. No kick pays, and each is undone without a trace.
    const double diagonal = 300.0 * std::hypot(1.0, 1.5);
    auto row = [diagonal](double kicks, qint64 deep = 0) {
        Paths paths;
        CutOrderImprover improver(1.0f, 1.5f);
        for (int i = 30; i >= 1; --i) {
            const float at = 10.0f * float(i);
            improver.addCut(paths.loop(pathfix::square(at, at, 2.0f)), CutFreedom::Rotatable, 0);
        }
        improver.kicksPerCut = kicks;
        improver.deepKicks = deep;
        improver.improve();
        EXPECT_NEAR(improver.travel(), diagonal, 1e-3) << kicks << " " << deep;
        QList<Point2> starts;
        for (const PathShape* p : improver.apply())
            starts.append(startOf(p));
        return starts;
    };
    EXPECT_EQ(row(1.0), row(0.0));
    EXPECT_EQ(row(1.0, 100), row(0.0));
}
