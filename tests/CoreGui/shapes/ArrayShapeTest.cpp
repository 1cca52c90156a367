#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using groupfix::square;

namespace {

// An array of one 10 x 10 square at the origin, linked both ways.
struct Array {
    std::unique_ptr<PathShape> source{square(0, 0, 10)};
    std::unique_ptr<ArrayShape> array = std::make_unique<ArrayShape>();
    Array(int rows, int cols)
    {
        array->params.numRows = rows;
        array->params.numCols = cols;
        array->AddSources({source.get()});
    }
};

} // namespace

TEST(ArrayShape, OneByThreePlacementsAndBounds)
{
    Array a(1, 3);
    EXPECT_EQ(a.source->arrayUser, a.array.get());
    const auto placements = a.array->Placements();
    ASSERT_EQ(placements.size(), 1);
    ASSERT_EQ(placements[0].size(), 3);
    EXPECT_TRUE(placements[0][0].isIdentity());
    EXPECT_EQ(placements[0][1], XForm(Point2(15, 0)));
    EXPECT_EQ(placements[0][2], XForm(Point2(30, 0)));
    EXPECT_EQ(a.array->Bounds(), Rect2(0, 0, 40, 10));

    // A moved source marks the array; its bounds follow on the next read.
    a.source->Translate(Point2(0, 5));
    EXPECT_TRUE(a.array->needsRegenerate);
    EXPECT_EQ(a.array->Bounds(), Rect2(0, 5, 40, 10));
    EXPECT_FALSE(a.array->needsRegenerate);
}

TEST(ArrayShape, NeverHitAndOutputOnlyThroughSources)
{
    Array a(2, 2);
    Shape* hit = nullptr;
    EXPECT_FALSE(a.array->HitTest(Point2(0, 0), 1.0f, &hit, true));
    EXPECT_FALSE(a.array->IntersectsRect(Rect2(-1, -1, 50, 50), true));
    QList<SnapPoint> snaps;
    a.array->FindSnap(Point2(0, 0), 1.0f, snaps, 0);
    EXPECT_TRUE(snaps.isEmpty());
    EXPECT_TRUE(a.array->IsLayerHidden());
    EXPECT_FALSE(a.array->IsFillable());

    CutSetting layer;
    layer.doOutput = true;
    a.source->cutSetting = &layer;
    EXPECT_TRUE(a.array->IsLayerOutput());
    Rect2 acc;
    bool started = false;
    a.array->AddOutputBounds(XForm(), acc, started, false, true);
    ASSERT_TRUE(started);
    EXPECT_EQ(acc, Rect2(0, 0, 25, 25));

    // Measuring the selection: no selected source, no contribution.
    a.array->selectedOnly = true;
    started = false;
    a.array->AddOutputBounds(XForm(), acc, started, false, true);
    EXPECT_FALSE(started);
}

TEST(ArrayShape, ClosedWhenAllSourcesAre)
{
    ArrayShape array;
    EXPECT_TRUE(array.IsClosed());
    auto open = pathfix::polyline(pathfix::square(0, 0, 1), false);
    std::unique_ptr<PathShape> closed(square(0, 0, 1));
    array.AddSources({closed.get()});
    EXPECT_TRUE(array.IsClosed());
    array.AddSource(open.get(), true, false);
    EXPECT_FALSE(array.IsClosed());
    array.DetachSources();
}

TEST(ArrayShape, AuxiliarySourcesFollowTheirOwners)
{
    auto* t = groupfix::text(0, 0, 10);
    std::unique_ptr<Shape> text(t), path(square(0, 20, 10));
    t->attach(path.get());
    ArrayShape array;
    array.params.numCols = 2;
    array.AddSources({t});
    ASSERT_EQ(array.sources, (QList<Shape*>{t, path.get()}));
    EXPECT_TRUE(path->countFlags & Shape::ArrayHelperSource);
    EXPECT_EQ(path->arrayUser, &array);
    array.Regenerate(true);
    EXPECT_EQ(array.params.sources, (QList<Shape*>{t})); // the grid repeats the text only

    // Added again as a full source: no second entry, no longer auxiliary.
    array.AddSource(path.get(), true, false);
    EXPECT_EQ(array.sources.size(), 2);
    EXPECT_FALSE(path->countFlags & Shape::ArrayHelperSource);
}

TEST(ArrayShape, ReplaceAndRemoveSources)
{
    Array a(1, 2);
    std::unique_ptr<PathShape> second(square(50, 0, 10)), stranger(square(0, 0, 1)), replacement(square(0, 0, 5));
    a.array->AddSources({second.get()});
    a.array->Bounds();

    EXPECT_FALSE(a.array->ReplaceSource(stranger.get(), replacement.get(), true));
    EXPECT_EQ(replacement->arrayUser, nullptr);
    EXPECT_FALSE(a.array->needsRegenerate);

    EXPECT_TRUE(a.array->ReplaceSource(a.source.get(), replacement.get(), true));
    EXPECT_EQ(a.array->sources, (QList<Shape*>{replacement.get(), second.get()}));
    EXPECT_EQ(a.source->arrayUser, nullptr);
    EXPECT_EQ(replacement->arrayUser, a.array.get());
    EXPECT_TRUE(a.array->needsRegenerate);

    EXPECT_TRUE(a.array->RemoveSource(stranger.get(), true)); // not a source: unchanged
    EXPECT_TRUE(a.array->RemoveSource(second.get(), false));
    a.array->cacheFlags = 0;
    EXPECT_FALSE(a.array->RemoveSource(replacement.get(), true)); // the last one
    EXPECT_EQ(a.array->cacheFlags & 0xEA, 0xEA);
}

TEST(ArrayShape, CopiesBelongToTheCaller)
{
    const int live = Shape::liveCount();
    QList<Shape*> copies;
    {
        Array a(2, 2);
        copies = a.array->MakeCopies();
        ASSERT_EQ(copies.size(), 3);
        EXPECT_TRUE(a.array->params.copies.isEmpty());
        EXPECT_EQ(copies[2]->Bounds(), Rect2(15, 15, 10, 10));
        auto vector = a.array->MakeCopiesVector();
        EXPECT_EQ(vector.size(), 3u);
    }
    EXPECT_EQ(Shape::liveCount(), live + 3); // the array's deletion left the copies
    qDeleteAll(copies);

    ArrayShape single; // one cell: nothing to copy
    std::unique_ptr<PathShape> s(square(0, 0, 1));
    single.AddSources({s.get()});
    EXPECT_TRUE(single.MakeCopies().isEmpty());
    EXPECT_EQ(single.Bounds(), Rect2(0, 0, 1, 1));
}

TEST(ArrayShape, ClonesShareSourcesWithoutAttaching)
{
    auto a = std::make_unique<Array>(1, 3);
    a->array->params.randomSeed = 3;
    std::unique_ptr<Shape> clone(a->array->Clone());
    auto* c = static_cast<ArrayShape*>(clone.get());
    EXPECT_EQ(c->sources, a->array->sources);
    EXPECT_EQ(c->params.randomSeed, 3);
    EXPECT_FALSE(c->needsRegenerate);
    EXPECT_EQ(c->params.placements.size(), 1);
    EXPECT_EQ(a->source->arrayUser, a->array.get()); // the clone does not attach

    std::unique_ptr<ArrayShape> bare(a->array->CloneWithoutSources());
    EXPECT_TRUE(bare->sources.isEmpty());
    EXPECT_EQ(bare->params.numCols, 3);
    EXPECT_TRUE(bare->params.placements.isEmpty());

    clone.reset();
    EXPECT_EQ(a->source->arrayUser, a->array.get());
    a->array->DetachSources();
}
