#include "shapes/SpatialQuery.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

QList<int> indicesOf(const SpatialEntrySet& set, const PathShape* path)
{
    QList<int> out;
    for (const SpatialEntry& e : set) {
        if (e.path == path)
            out.append(e.index);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(SpatialQuery, PointsOnTheMaximumEdgeStayInTheLastCell)
{
    auto a = pathfix::polyline({{0, 0}, {5, 5}}, false);
    auto b = pathfix::polyline({{100, 100}, {99, 99}}, false);
    SpatialQuery q(4);
    q.logging = false;
    q.build({a.get(), b.get()}, SpatialStartPoint, false);
    SpatialEntrySet found;
    q.queryRect(Rect2(99.5f, 99.5f, 0.1f, 0.1f), found);
    EXPECT_EQ(indicesOf(found, b.get()), QList<int>{0});
    EXPECT_TRUE(indicesOf(found, a.get()).isEmpty());
    // Wholly outside the grid: nothing; a radius query left of it clamps to column 0.
    q.queryRect(Rect2(200, 200, 10, 10), found);
    EXPECT_TRUE(found.isEmpty());
    q.queryRadius(Point2(-50, 1), 51.0f, found);
    EXPECT_EQ(indicesOf(found, a.get()), QList<int>{0});
}

TEST(SpatialQuery, ModesContributeTheirPoints)
{
    auto open = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    auto closed = pathfix::polyline(pathfix::square(20, 20, 10), true);
    SpatialQuery q(8);
    q.logging = false;
    SpatialEntrySet all;
    for (auto [mode, openIndices, closedIndices] :
         {std::tuple{SpatialStartPoint, QList<int>{0}, QList<int>{0}},
          std::tuple{SpatialStartAndEnd, QList<int>{0, 3}, QList<int>{0}}, // equal entries collapse
          std::tuple{SpatialAllVertices, QList<int>{0, 1, 2, 3}, QList<int>{0, 1, 2, 3}}}) {
        q.build({open.get(), closed.get()}, mode, false);
        q.queryRect(q.bounds(), all);
        EXPECT_EQ(indicesOf(all, open.get()), openIndices) << mode;
        EXPECT_EQ(indicesOf(all, closed.get()), closedIndices) << mode;
    }
    // A raster scan line gives only its ends when entry points only are asked for.
    open->outputFlags |= PathShape::ScanOutput;
    q.build({open.get()}, SpatialAllVertices, true);
    q.queryRect(q.bounds(), all);
    EXPECT_EQ(indicesOf(all, open.get()), QList<int>({0, 3}));
}

TEST(SpatialQuery, ModeOfGivesEachShapeItsOwnMode)
{
    auto open = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    auto closed = pathfix::polyline(pathfix::square(20, 20, 10), true);
    SpatialQuery q(8);
    q.logging = false;
    q.modeOf = [&](const Shape* s, int) { return s == closed.get() ? SpatialAllVertices : SpatialStartAndEnd; };
    q.build({open.get(), closed.get()}, SpatialAllVertices, false);
    SpatialEntrySet all;
    q.queryRect(q.bounds(), all);
    EXPECT_EQ(indicesOf(all, open.get()), QList<int>({0, 3}));
    EXPECT_EQ(indicesOf(all, closed.get()), QList<int>({0, 1, 2, 3}));
    // Removal walks the same entries.
    q.remove(closed.get());
    q.remove(open.get());
    q.queryRect(q.bounds(), all);
    EXPECT_TRUE(all.isEmpty());
}

// Each entry names its shape's place in the built list, so that a caller
// keeps per-shape state in arrays; modeOf is handed it, removal finds the
// entries whatever tag it is given, and a later insert carries its own.
TEST(SpatialQuery, EntriesCarryTheirShapesPlaceInTheList)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    auto b = pathfix::polyline(pathfix::square(20, 20, 10), true);
    auto c = pathfix::polyline({{5, 5}, {6, 6}}, false);
    SpatialQuery q(8);
    q.logging = false;
    QList<std::pair<const Shape*, int>> asked;
    q.modeOf = [&](const Shape* s, int tag) {
        asked.append({s, tag});
        return SpatialAllVertices;
    };
    q.build({a.get(), b.get()}, SpatialAllVertices, false);
    EXPECT_EQ(asked, (QList<std::pair<const Shape*, int>>{{a.get(), 0}, {b.get(), 1}}));
    q.insert(c.get(), 7);
    SpatialEntrySet all;
    q.queryRect(q.bounds(), all);
    ASSERT_EQ(all.size(), 3 + 4 + 2);
    for (const SpatialEntry& e : all)
        EXPECT_EQ(e.tag, e.path == a.get() ? 0 : e.path == b.get() ? 1 : 7);
    q.remove(b.get(), 1);
    q.remove(a.get());
    q.queryRect(q.bounds(), all);
    ASSERT_EQ(all.size(), 2);
    for (const SpatialEntry& e : all)
        EXPECT_EQ(e.path, c.get());
}

// A list with places that hold no shape: the others keep their places as
// tags (a caller's own numbering), and the empty places change neither the
// grid's bounds nor what a query finds.
TEST(SpatialQuery, PlacesWithoutAShapeKeepTheOthersNumbering)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}}, false);
    auto b = pathfix::polyline(pathfix::square(20, 20, 10), true);
    auto c = pathfix::polyline({{5, 40}, {6, 41}}, false);
    SpatialQuery dense(8);
    dense.logging = false;
    dense.build({a.get(), b.get(), c.get()}, SpatialStartAndEnd, false);
    SpatialQuery q(8);
    q.logging = false;
    // Empty places four and eight ahead of a shape, where the build looks ahead.
    q.build({a.get(), nullptr, nullptr, nullptr, nullptr, b.get(), nullptr, nullptr, nullptr, c.get()},
             SpatialStartAndEnd, false);
    EXPECT_EQ(q.bounds(), dense.bounds());
    SpatialEntrySet all;
    q.queryRect(q.bounds(), all);
    ASSERT_EQ(all.size(), 2 + 1 + 2);
    for (const SpatialEntry& e : all)
        EXPECT_EQ(e.tag, e.path == a.get() ? 0 : e.path == b.get() ? 5 : 9);
    q.remove(b.get(), 5);
    q.queryRect(q.bounds(), all);
    EXPECT_EQ(all.size(), 4);
    EXPECT_TRUE(indicesOf(all, b.get()).isEmpty());
}

// A built cell holds what is inserted into it later, beyond the room the
// build gave it; taking entries out in any order leaves the others, whether
// the build or an insert put them there, to every kind of query.
TEST(SpatialQuery, InsertsBeyondABuiltCellsRoomAreFoundAndRemoved)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    auto b = pathfix::polyline({{1, 1}, {2, 2}}, false);
    auto c = pathfix::polyline({{3, 3}, {4, 4}, {5, 5}}, false);
    SpatialQuery q(1); // one cell: every entry shares it
    q.logging = false;
    q.build({a.get()}, SpatialAllVertices, false);
    q.insert(b.get(), 1);
    q.insert(c.get(), 2);
    using Entries = QList<std::pair<const PathShape*, int>>;
    auto entries = [&] {
        Entries byCells;
        q.visitCells([&](int cell, const SpatialEntry& e) {
            EXPECT_EQ(cell, 0);
            byCells.append({e.path, e.index});
        });
        Entries byRadius;
        q.visitRadius(Point2(5, 5), 1.0f, [&](const SpatialEntry& e) { byRadius.append({e.path, e.index}); });
        std::sort(byCells.begin(), byCells.end());
        std::sort(byRadius.begin(), byRadius.end());
        EXPECT_EQ(byCells, byRadius);
        return byCells;
    };
    auto of = [](const std::unique_ptr<PathShape>& p, int count) {
        Entries out;
        for (int i = 0; i < count; ++i)
            out.append({p.get(), i});
        return out;
    };
    auto sorted = [](Entries e) {
        std::sort(e.begin(), e.end());
        return e;
    };
    EXPECT_EQ(entries(), sorted(of(a, 3) + of(b, 2) + of(c, 3)));
    q.remove(a.get()); // the inserted entries take the built ones' room
    EXPECT_EQ(entries(), sorted(of(b, 2) + of(c, 3)));
    q.insert(a.get(), 0);
    q.remove(c.get(), 2);
    EXPECT_EQ(entries(), sorted(of(a, 3) + of(b, 2)));
    q.remove(b.get());
    q.remove(a.get());
    EXPECT_TRUE(entries().isEmpty());
}

TEST(SpatialQuery, ChordsFillEveryCrossedCell)
{
    // 10 x 10 cells of 10.1 mm over 0..100 (plus the extra millimetre).
    auto frame = pathfix::polyline({{0, 0}, {100, 100}}, false);
    auto vertical = pathfix::polyline({{55, 5}, {55, 95}}, false);
    SpatialQuery q(10);
    q.logging = false;
    q.build({frame.get(), vertical.get()}, SpatialPrimitiveChords, false);
    SpatialEntrySet found;
    for (int row = 0; row < 10; ++row) {
        q.queryRect(Rect2(55, 5 + 10.1f * row, 0, 0), found);
        EXPECT_EQ(indicesOf(found, vertical.get()), QList<int>{0}) << row;
        // The diagonal crosses the cells (row, row) and their neighbours only.
        q.queryRect(Rect2(5 + 10.1f * row, 5 + 10.1f * row, 0, 0), found);
        EXPECT_EQ(indicesOf(found, frame.get()), QList<int>{0}) << row;
    }
    q.queryRect(Rect2(5, 95, 0, 0), found);
    EXPECT_TRUE(indicesOf(found, frame.get()).isEmpty());

    // Removing takes every cell's entry; removing a stranger changes nothing.
    auto stranger = pathfix::polyline({{1, 1}, {2, 2}}, false);
    q.remove(stranger.get());
    q.remove(vertical.get());
    q.queryRect(q.bounds(), found);
    EXPECT_TRUE(indicesOf(found, vertical.get()).isEmpty());
    EXPECT_FALSE(indicesOf(found, frame.get()).isEmpty());
}

TEST(SpatialQuery, VertexCellsFileALoopOnceForEachRunOfVerticesInACell)
{
    // Two cells a side of 5.5 mm: the loop's vertices run through the first
    // cell, the second, and back to the first.
    auto loop = pathfix::polyline({{1, 1}, {2, 1}, {8, 1}, {3, 2}}, true);
    auto corner = pathfix::polyline({{0, 0}, {10, 10}}, false);
    SpatialQuery q(2);
    q.logging = false;
    q.build({loop.get(), corner.get()}, SpatialVertexCells, false);
    SpatialEntrySet found;
    q.queryRect(Rect2(0, 0, 1, 1), found);
    EXPECT_EQ(indicesOf(found, loop.get()), QList<int>({0, 3}));
    q.queryRect(Rect2(6, 0, 1, 1), found);
    EXPECT_EQ(indicesOf(found, loop.get()), QList<int>{2});
    // Removal walks the same runs.
    q.remove(loop.get());
    q.queryRect(q.bounds(), found);
    EXPECT_TRUE(indicesOf(found, loop.get()).isEmpty());
    EXPECT_FALSE(indicesOf(found, corner.get()).isEmpty());
}

// A shape removed at its place in the built list gives up what the build
// filed for it; once it was filed again (at its place, elsewhere or at none)
// its removal must find what it is now. An index handled only without
// places, which works every removal out from the vertices, answers the same
// after every step.
TEST(SpatialQuery, RemovalAtAPlaceTakesWhatTheShapeNowFiled)
{
    auto a = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    auto b = pathfix::polyline(pathfix::square(20, 20, 10), true);
    auto c = pathfix::polyline({{90, 90}, {95, 95}}, false);
    const QList<Shape*> list{a.get(), b.get(), c.get()};
    SpatialQuery placed(4);
    SpatialQuery plain(4);
    for (SpatialQuery* q : {&placed, &plain}) {
        q->logging = false;
        q->build(list, SpatialAllVertices, false);
    }
    auto cells = [](const SpatialQuery& q) {
        QList<std::tuple<int, const PathShape*, int>> out;
        q.visitCells([&](int cell, const SpatialEntry& e) { out.append({cell, e.path, e.index}); });
        std::sort(out.begin(), out.end());
        return out;
    };
    auto moved = [](PathShape* p) { p->SetTransform(XForm(Point2(50, 50))); };
    struct Step {
        const char* what;
        std::function<void()> act;
        PathShape* shape;
        int place; // -1: none, in both indices
        bool insert;
    };
    const Step steps[] = {
        {"moved, then filed again at its place", [&] { moved(a.get()); }, a.get(), 0, true},
        {"removed at its place", [] {}, a.get(), 0, false},
        {"removed at none", [] {}, b.get(), -1, false},
        {"moved, then filed at none", [&] { moved(b.get()); }, b.get(), -1, true},
        {"removed at its place after that", [] {}, b.get(), 1, false},
        {"removed at another's place", [] {}, c.get(), 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.insert) {
            placed.insert(step.shape, step.place);
            plain.insert(step.shape);
        } else {
            placed.remove(step.shape, step.place);
            plain.remove(step.shape);
        }
        EXPECT_EQ(cells(placed), cells(plain));
    }
    // What stands is the first filing of the shape filed twice.
    EXPECT_EQ(cells(plain).size(), 3);
}
