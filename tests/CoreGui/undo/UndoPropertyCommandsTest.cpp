#include "CoreGui/undo/UndoFixture.h"

#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoChangeShapeLocks.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoDraggedValue.h"

namespace {

class UndoPropertyCommandsTest : public UndoFixture
{
protected:
    QList<int> order() const
    {
        QList<int> ids;
        for (MinNode* n = document->shapes.head; n; n = n->next)
            ids << static_cast<Shape*>(n)->loadSerial;
        return ids;
    }
    PolygonShape* polygon(int id)
    {
        auto* p = tagged(new PolygonShape, id, 1);
        p->halfSize = {5.0f, 5.0f};
        doc().AddShape(p, true);
        return p;
    }
};

TEST_F(UndoPropertyCommandsTest, GroupValueReachesEveryShapeAndComesBackPerShape)
{
    PathShape* a = path(1);
    PathShape* b = path(2);
    a->powerScale = 0.5f;
    b->powerScale = 0.25f;
    GroupShape* inner = group(3, {b}, false);
    GroupShape* outer = group(4, {a, inner});
    UndoChangeShapeProperties command(outer, 1, UndoChangeShapeProperties::FloatValue, 80.0, true);
    for (Shape* s : QList<Shape*>{outer, a, inner, b})
        EXPECT_FLOAT_EQ(s->powerScale, 0.8f) << s->loadSerial;
    EXPECT_EQ(events.codes(), (QList<int>{LE_ShapePropertiesChanged, LE_ShapesAddedRemoved}));
    command.undo();
    EXPECT_EQ(a->powerScale, 0.5f);
    EXPECT_EQ(b->powerScale, 0.25f);
    EXPECT_EQ(outer->powerScale, 1.0f);
}

TEST_F(UndoPropertyCommandsTest, QuietEditLeavesTheAnnouncementToTheCaller)
{
    PathShape* a = path(1);
    events.clear();
    UndoChangeShapeProperties command(a, 2, UndoChangeShapeProperties::FlagValue, 1, false);
    EXPECT_TRUE(a->stateFlags & Shape::Locked);
    command.undo();
    EXPECT_FALSE(a->stateFlags & Shape::Locked);
    EXPECT_TRUE(events.codes().isEmpty());
}

TEST_F(UndoPropertyCommandsTest, DraggedSidesMergeOnTheSameShapeOnly)
{
    PolygonShape* p = polygon(1);
    PolygonShape* other = polygon(2);
    for (int sides : {5, 6, 7})
        undoHistory().push(new UndoChangePolygonSides(p, sides));
    EXPECT_EQ(undoHistory().undoList().count, 1);
    // A drag on another polygon right after is an edit of its own.
    undoHistory().push(new UndoChangePolygonSides(other, 3));
    EXPECT_EQ(undoHistory().undoList().count, 2);
    undoHistory().undo();
    EXPECT_EQ(other->sides, 6);
    EXPECT_EQ(p->sides, 7);
    undoHistory().undo();
    EXPECT_EQ(p->sides, 6);
}

TEST_F(UndoPropertyCommandsTest, CornerRadiusNames)
{
    auto* r = tagged(new RectShape, 1, 1);
    doc().AddShape(r, true);
    const struct {
        float radius;
        const char* name;
    } rows[] = {{0.0f, "Clear corner radius"}, {-2.0f, "Set corner radius"}, {3.0f, "Set corner radius"}};
    for (const auto& row : rows) {
        UndoChangeRectCornerRadius command(r, row.radius);
        EXPECT_EQ(command.name(), QLatin1String(row.name));
        EXPECT_EQ(r->cornerRadius, row.radius);
        command.undo();
    }
}

TEST_F(UndoPropertyCommandsTest, LocksRecordOnlyTheShapesThatChange)
{
    PathShape* a = path(1);
    PathShape* b = path(2);
    PathShape* c = path(3);
    b->stateFlags |= Shape::Locked;
    UndoChangeShapeLocks command({a, b, c}, true);
    EXPECT_EQ(command.changedShapes(), (QList<Shape*>{a, c}));
    command.undo();
    EXPECT_FALSE(a->stateFlags & Shape::Locked);
    EXPECT_TRUE(b->stateFlags & Shape::Locked);
    EXPECT_FALSE(c->stateFlags & Shape::Locked);
}

TEST_F(UndoPropertyCommandsTest, DrawOrderTable)
{
    const struct {
        const char* name;
        QList<int> given; // ids of 1..5 in document order
        bool forward, toEnd;
        QList<int> expected;
    } rows[] = {
        {"to front, given order kept", {4, 2}, true, true, {1, 3, 5, 4, 2}},
        {"to back", {4, 2}, false, true, {2, 4, 1, 3, 5}},
        {"forward, last cannot move", {5}, true, false, {1, 2, 3, 4, 5}},
        {"forward, neighbours in document order", {2, 3}, true, false, {1, 4, 2, 3, 5}},
        {"forward, held by the front", {4, 5}, true, false, {1, 2, 3, 4, 5}},
        {"back, neighbours in reverse order", {4, 3}, false, false, {1, 3, 4, 2, 5}},
        {"back, one step", {5}, false, false, {1, 2, 3, 5, 4}},
    };
    for (const auto& row : rows) {
        undoHistory().clear();
        while (Shape* s = doc().LastShape()) {
            doc().RemoveShape(s, true);
            delete s;
        }
        QList<Shape*> shapes;
        for (int id = 1; id <= 5; ++id)
            shapes << path(id);
        QList<Shape*> given;
        for (int id : row.given)
            given << shapes[id - 1];
        undoHistory().push(new UndoChangeDrawOrder(&doc(), given, row.forward, row.toEnd));
        EXPECT_EQ(order(), row.expected) << row.name;
        undoHistory().undo();
        EXPECT_EQ(order(), (QList<int>{1, 2, 3, 4, 5})) << row.name;
        undoHistory().redo();
        EXPECT_EQ(order(), row.expected) << row.name;
    }
}

TEST_F(UndoPropertyCommandsTest, ClearingTheSelectionIsUndone)
{
    PathShape* a = path(1);
    PathShape* b = path(2);
    select({a, b});
    UndoChangeSelection command({});
    EXPECT_EQ(command.name(), QStringLiteral("Clear selection"));
    EXPECT_TRUE(selection.selectedShapes().isEmpty());
    command.undo();
    EXPECT_EQ(selection.selectedShapes(), (QList<Shape*>{a, b}));
    EXPECT_EQ(UndoChangeSelection({a}).name(), QStringLiteral("Select object"));
    EXPECT_EQ(UndoChangeSelection({a, b}).name(), QStringLiteral("Select objects"));
}

} // namespace
