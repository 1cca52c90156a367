#include "CoreGui/undo/UndoFixture.h"

#include "shapes/ModelShape.h"
#include "undo/UndoBakeTransform.h"
#include "undo/UndoClock.h"
#include "undo/UndoModelTransform.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoSetShapeTransforms.h"
#include "undo/UndoShearShapes.h"

#include <cmath>
#include <functional>

namespace {

class UndoTransformCommandsTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        setUndoClock([this] { return now; });
    }
    void TearDown() override
    {
        setUndoClock({});
        UndoFixture::TearDown();
    }
    int undoEntries() const { return int(undoHistory().undoList().count); }

    qint64 now = 1000;
};

TEST_F(UndoTransformCommandsTest, MovesMergeWithinTheWindowOnly)
{
    const struct {
        const char* name;
        qint64 later;         // ms after the first move
        bool sameSelection;   // else a subset, or another shape
        bool subset;
        int entries;
    } rows[] = {
        {"250 ms apart", 250, true, false, 1},
        {"300 ms apart", 300, true, false, 1},
        {"350 ms apart", 350, true, false, 2},
        {"a subset", 100, false, true, 2},
        {"another shape", 100, false, false, 2},
        {"clock earlier", -50, true, false, 2},
    };
    for (const auto& row : rows) {
        undoHistory().clear();
        PathShape* a = path(1);
        PathShape* b = path(2);
        PathShape* c = path(3);
        const XForm start = a->transform;
        now = 1000;
        undoHistory().push(new UndoMoveShapes({a, b}, Point2(1.0f, 2.0f)));
        now = 1000 + row.later;
        const QList<Shape*> second = row.sameSelection ? QList<Shape*>{b, a}
                                     : row.subset      ? QList<Shape*>{a}
                                                       : QList<Shape*>{a, c};
        undoHistory().push(new UndoMoveShapes(second, Point2(3.0f, 4.0f)));
        EXPECT_EQ(undoEntries(), row.entries) << row.name;
        EXPECT_EQ(a->transform.dx, start.dx + 4.0f) << row.name;
        if (row.entries == 1) {
            EXPECT_EQ(static_cast<UndoMoveShapes*>(undoHistory().newestUndo())->offset(), Point2(4.0f, 6.0f));
            undoHistory().undo();
            EXPECT_EQ(a->transform, start) << row.name << ": one undo returns to before the drag";
        }
    }
}

// A drag's command given a new offset at each step places every shape from
// where it started, whether it moves them all or a locked one stays among
// them, and a shape listed twice too; undo puts each back exactly.
TEST_F(UndoTransformCommandsTest, ADragsStepsPlaceEachShapeFromItsStart)
{
    for (const bool withLocked : {false, true}) {
        SCOPED_TRACE(withLocked ? "a locked one among them" : "all free");
        PathShape* a = path(1);
        PathShape* b = path(2);
        PathShape* c = path(3);
        if (withLocked)
            c->stateFlags |= Shape::Locked;
        const XForm aStart = a->transform;
        const XForm bStart = b->transform;
        const XForm cStart = c->transform;
        UndoMoveShapes drag({a, b, a, c}, Point2(1.0f, 2.0f));
        drag.setOffset(Point2(5.0f, -3.0f));
        drag.setOffset(Point2(7.0f, 4.0f));
        for (const auto& [shape, start] : {std::pair{a, aStart}, std::pair{b, bStart}}) {
            EXPECT_EQ(shape->transform.dx, start.dx + 7.0f);
            EXPECT_EQ(shape->transform.dy, start.dy + 4.0f);
        }
        EXPECT_EQ(c->transform.dx, cStart.dx + (withLocked ? 0.0f : 7.0f));
        drag.undo();
        EXPECT_EQ(a->transform, aStart);
        EXPECT_EQ(b->transform, bStart);
        EXPECT_EQ(c->transform, cStart);
    }
}

TEST_F(UndoTransformCommandsTest, LockedShapesAndTextsOnPathsStayPut)
{
    using Make = std::function<UndoNode*(const QList<Shape*>&)>;
    const struct {
        const char* name;
        Make make;
    } rows[] = {
        {"move", [](const QList<Shape*>& s) { return new UndoMoveShapes(s, Point2(5.0f, 5.0f)); }},
        {"rotate", [](const QList<Shape*>& s) { return new UndoRotateShapes(s, 1.0f, Point2(3.0f, 3.0f)); }},
        {"shear", [](const QList<Shape*>& s) { return new UndoShearShapes(s, Point2(0.5f, 0.0f), Point2()); }},
    };
    for (const auto& row : rows) {
        PathShape* free = path(1);
        PathShape* locked = path(2);
        locked->stateFlags |= Shape::Locked;
        locked->transform.translate({1.0f, 1.0f});
        auto* text = textOn(path(3), 4);
        const XForm lockedXf = locked->transform;
        const XForm textXf = text->transform;
        const XForm freeXf = free->transform;
        undoHistory().push(row.make({locked, text, free}));
        EXPECT_EQ(locked->transform, lockedXf) << row.name;
        EXPECT_EQ(text->transform, textXf) << row.name;
        EXPECT_NE(free->transform, freeXf) << row.name;
        // Unlocked now: undo must still skip it and give the free shape its own entry.
        undoHistory().undo();
        EXPECT_EQ(free->transform, freeXf) << row.name;
        EXPECT_EQ(locked->transform, lockedXf) << row.name;
        undoHistory().clear();
    }
}

TEST_F(UndoTransformCommandsTest, NamesAndEventsFollowTheCommand)
{
    PathShape* p = path(1);
    UndoSetShapeTransforms unnamed({p}, {XForm(2.0f)}, QString());
    EXPECT_EQ(unnamed.name(), QStringLiteral("Set shape positions"));
    UndoSetShapeTransforms nested({p}, {XForm(2.0f)}, QStringLiteral("Quick Nest"));
    EXPECT_EQ(nested.name(), QStringLiteral("Quick Nest"));
    events.clear();
    UndoRotateShapes rotate({p}, 0.5f, Point2());
    EXPECT_EQ(events.codes(), (QList<int>{LE_ShapesChanged, LE_TransformsChanged}));
    events.clear();
    UndoShearShapes shear({p}, Point2(0.1f, 0.0f), Point2());
    EXPECT_EQ(events.codes(), (QList<int>{LE_ShapePropertiesChanged, LE_TransformsChanged}));
}

TEST_F(UndoTransformCommandsTest, SetTransformsIgnoresMissingEntries)
{
    PathShape* a = path(1);
    PathShape* b = path(2);
    const XForm bXf = b->transform;
    UndoSetShapeTransforms command({a, b}, {XForm(3.0f)}, QString());
    EXPECT_EQ(a->transform, XForm(3.0f));
    EXPECT_EQ(b->transform, bXf);
    command.undo();
    EXPECT_EQ(b->transform, bXf);
}

TEST_F(UndoTransformCommandsTest, BakingAnIdentityChangesNothing)
{
    PathShape* p = path(1);
    const QByteArray verts = p->verts.contentKey();
    events.clear();
    UndoBakeTransform command(p);
    command.undo();
    command.redo();
    EXPECT_EQ(p->verts.contentKey(), verts);
    EXPECT_TRUE(events.codes().isEmpty());
}

TEST_F(UndoTransformCommandsTest, ModelRotationRedoesTheSameRotation)
{
    auto* m = tagged(new ModelShape, 1, 1);
    doc().AddShape(m, true);
    Point3 angles(0.0f, 0.0f, 90.0f);
    UndoRotateModel command(m, angles);
    angles.z = 10.0f; // the command keeps its own vector
    const XForm3d rotated = m->Transform3d();
    command.undo();
    EXPECT_EQ(m->Transform3d().a11, 1.0f);
    command.redo();
    EXPECT_EQ(m->Transform3d().a11, rotated.a11);
    EXPECT_EQ(m->Transform3d().a12, rotated.a12);
    EXPECT_NEAR(std::fabs(rotated.a12), 1.0f, 1e-6f);
}

} // namespace
