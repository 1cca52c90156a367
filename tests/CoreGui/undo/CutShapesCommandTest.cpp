#include "undo/CutShapesCommand.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "CoreGui/undo/UndoFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CutShapesCommandTest : public UndoFixture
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
};

} // namespace

TEST_F(CutShapesCommandTest, SelectionBecomesOutsideAndInsideGroups)
{
    PathShape* line = add(opsfix::linePath({-20, 0.5f}, {30, 0.5f}, 0));
    PathShape* notch = add(opsfix::rectPath(13, 13, 4, 4, 0));
    PathShape* cutter =
        add(opsfix::onLayer(pathfix::polyline({{-10, -10}, {20, -10}, {20, 10}, {10, 10}, {10, 20}, {-10, 20}}, true), 1));
    const QList<Shape*> selected{line, notch, cutter};
    select(selected);
    const DocumentSnapshot before = snap();

    ASSERT_EQ(cutShapes(doc(), selected), CutShapesOutcome::Done);
    const QList<Shape*> groups = documentShapes();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(selection.selectedShapes(), groups);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Cut Shapes"));
    // Outside: two pieces of the line and the square in the notch; inside: the middle of the line.
    EXPECT_EQ(opsfix::leafPaths(groups[0]).size(), 3);
    EXPECT_EQ(opsfix::leafPaths(groups[1]).size(), 1);
    EXPECT_NEAR(groups[1]->Bounds().w, 30.0, 0.01);
    const DocumentSnapshot after = snap();

    for (int round = 0; round < 2; ++round) {
        undoHistory().undo();
        EXPECT_EQ(snap(), before);
        undoHistory().redo();
        EXPECT_EQ(snap(), after);
    }
}

TEST_F(CutShapesCommandTest, RefusesSelectionsWithoutShapeOrClosedCutter)
{
    PathShape* line = add(opsfix::linePath({0, 0}, {10, 0}, 0));
    PathShape* other = add(opsfix::linePath({0, 5}, {10, 5}, 0));
    PathShape* square = add(opsfix::rectPath(0, 0, 5, 5, 0));
    EXPECT_EQ(cutShapes(doc(), {square}), CutShapesOutcome::TooFewShapes);
    EXPECT_EQ(cutShapes(doc(), {line, other}), CutShapesOutcome::CutterNotClosedPath);
    GroupShape* group = this->group(9, {square});
    EXPECT_EQ(cutShapes(doc(), {line, group}), CutShapesOutcome::CutterNotClosedPath);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_FALSE(cutShapesMessage(CutShapesOutcome::TooFewShapes).isEmpty());
    EXPECT_TRUE(cutShapesMessage(CutShapesOutcome::Done).isEmpty());
}

// A filled shape or a cutter with a point the boolean engine cannot take (too
// far away or not a number, as a damaged file's transform makes) refuses the
// whole cut with its message: the document, the selection and the undo
// history stay as they were, the line work that could be cut included.
TEST_F(CutShapesCommandTest, APointTheBooleanEngineCannotTakeRefusesTheCut)
{
    opsfix::makeFillLayer(3);
    const struct {
        const char* name;
        Point2 far;
        bool inCutter; // else in the filled shape that is cut
    } cases[] = {
        {"filled shape beyond the range", {2.0e15f, 0}, false},
        {"filled shape not a number", {0, std::nanf("")}, false},
        {"cutter beyond the range", {2.0e15f, 0}, true},
        {"cutter not a number", {std::nanf(""), 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathShape* line = add(opsfix::linePath({-20, 5}, {30, 5}, 0));
        PathShape* filled = add(c.inCutter ? opsfix::rectPath(2, 2, 20, 20, 3)
                                           : opsfix::onLayer(pathfix::polyline({{0, 0}, c.far, {5, 5}}, true), 3));
        PathShape* cutter = add(c.inCutter ? opsfix::onLayer(pathfix::polyline({{0, 0}, c.far, {5, 5}}, true), 0)
                                           : opsfix::rectPath(0, 0, 10, 10, 0));
        const QList<Shape*> selected{line, filled, cutter};
        select(selected);
        undoHistory().clear();
        const DocumentSnapshot before = snap();

        EXPECT_EQ(cutShapes(doc(), selected), CutShapesOutcome::OutOfRange);
        EXPECT_EQ(snap(), before);
        EXPECT_EQ(documentShapes(), selected);
        EXPECT_FALSE(undoHistory().canUndo());
        EXPECT_FALSE(cutShapesMessage(CutShapesOutcome::OutOfRange).isEmpty());
        select({});
        for (Shape* s : selected) {
            doc().RemoveShape(s, false);
            delete s;
        }
    }
}
