#include "undo/JoinShapesCommand.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "base/MinList.h"
#include "shapeops/ShapeJoiner.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class JoinShapesCommandTest : public UndoFixture
{
protected:
    PathShape* add(PathShape* path)
    {
        document->AddShape(path, true);
        return path;
    }
    QList<Shape*> documentShapes() const
    {
        QList<Shape*> out;
        for (MinNode* n = document->shapes.head; n; n = n->next)
            out.append(static_cast<Shape*>(n));
        return out;
    }
    // Auto Join's settings.
    static void autoJoin(ShapeJoiner& joiner) { joiner.tolerance = 0.05f; }
};

} // namespace

TEST_F(JoinShapesCommandTest, TwoThousandShuffledSegmentsBecomeOneOutlineInOneStep)
{
    const QList<Point2> corners = pathfix::regularPolygon(2000, {100, 100}, 90);
    QList<Shape*> segments;
    std::mt19937 random(11);
    for (int i = 0; i < corners.size(); ++i) {
        Point2 a = corners[i], b = corners[(i + 1) % corners.size()];
        if (random() % 2)
            std::swap(a, b);
        segments.append(opsfix::linePath(a, b, 0));
    }
    std::shuffle(segments.begin(), segments.end(), random);
    for (Shape* s : segments)
        add(static_cast<PathShape*>(s));
    select(segments);
    const DocumentSnapshot before = snap();

    ShapeJoiner joiner;
    autoJoin(joiner);
    joiner.setShapes(segments);
    ASSERT_TRUE(joinShapes(joiner, document.get()));
    const QList<Shape*> after = documentShapes();
    ASSERT_EQ(after.size(), 1);
    auto* outline = static_cast<PathShape*>(after.first());
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_EQ(outline->prims.size(), 2000);
    EXPECT_EQ(selection.selectedShapes(), after);
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Join shapes"));
    const DocumentSnapshot joined = snap();

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(doc().ShapeCount(), 2000);
    undoHistory().redo();
    EXPECT_EQ(snap(), joined);
}

TEST_F(JoinShapesCommandTest, OpenPathWithMeetingEndsIsClosedAndUndoReopensIt)
{
    PathShape* open = add(opsfix::onLayer(pathfix::polyline({{0, 0}, {10, 0}, {10, 10}, {0.02f, 0.01f}}, false), 0));
    select({open});
    const DocumentSnapshot before = snap();
    ShapeJoiner joiner;
    autoJoin(joiner);
    joiner.setShapes({open});
    ASSERT_TRUE(joinShapes(joiner, document.get()));
    const QList<Shape*> after = documentShapes();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first()->IsClosed());
    const DocumentSnapshot closed = snap();

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    ASSERT_EQ(documentShapes(), QList<Shape*>{open});
    EXPECT_FALSE(open->IsClosed());
    undoHistory().redo();
    EXPECT_EQ(snap(), closed);
}

TEST_F(JoinShapesCommandTest, CancelAtTheSecondPassChangesNothing)
{
    QList<Shape*> lines{add(opsfix::linePath({0, 0}, {10, 0}, 0)), add(opsfix::linePath({0, 0}, {10, 0}, 0)),
                        add(opsfix::linePath({10, 0}, {10, 10}, 0))};
    select(lines);
    const DocumentSnapshot before = snap();
    ShapeJoiner joiner;
    autoJoin(joiner);
    joiner.cancelCheck = [](int pass) { return pass == 1; };
    joiner.setShapes(lines);
    EXPECT_FALSE(joinShapes(joiner, document.get()));
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(JoinShapesCommandTest, NothingInReachRecordsNothing)
{
    QList<Shape*> lines{add(opsfix::linePath({0, 0}, {10, 0}, 0)), add(opsfix::linePath({0, 5}, {10, 5}, 0))};
    const DocumentSnapshot before = snap();
    ShapeJoiner joiner;
    autoJoin(joiner);
    joiner.setShapes(lines);
    EXPECT_TRUE(joinShapes(joiner, document.get()));
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(JoinShapesCommandTest, JoinedLinesReplaceTheirPartsAndAreSelected)
{
    QList<Shape*> lines{add(opsfix::linePath({0, 0}, {10, 0}, 0)), add(opsfix::linePath({10.02f, 0}, {10, 10}, 0))};
    ShapeJoiner joiner;
    autoJoin(joiner);
    joiner.setShapes(lines);
    expectRoundTrip(
        [&]() -> UndoNode* {
            EXPECT_TRUE(joinShapes(joiner, document.get()));
            EXPECT_EQ(documentShapes().size(), 1);
            EXPECT_EQ(selection.selectedShapes(), documentShapes());
            return nullptr; // recorded by joinShapes already
        },
        true, false);
}
