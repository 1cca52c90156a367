#include "undo/ResizeSlotsCommand.h"

#include "CoreGui/shapeops/SlotFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "shapeops/SlotResizer.h"

#include <gtest/gtest.h>

namespace {

class ResizeSlotsCommandTest : public UndoFixture
{
protected:
    PathShape* addNotch(int id)
    {
        auto* p = tagged(slotfix::squareWithU(3, 5).release(), id, 0);
        document->AddShape(p, true);
        return p;
    }
    void prepare(SlotResizer& model, const QList<Shape*>& selection, float oldSize, float newSize)
    {
        model.tree.logTiming = false;
        model.mode = SlotMode::SlotWidth;
        model.oldSize = oldSize;
        model.newSize = newSize;
        model.setTolerance(0.1f, 0.01f);
        model.setShapes(selection);
        model.findSlots();
    }
};

} // namespace

TEST_F(ResizeSlotsCommandTest, ResizesInOneUndoStepThatRestoresTheDocument)
{
    PathShape* notch = addNotch(1);
    PathShape* plain = path(2);
    selection.list.assign({notch, plain});
    const DocumentSnapshot before = snap();

    SlotResizer model;
    prepare(model, {notch, plain}, 3, 4);
    ASSERT_TRUE(applySlotResize(model, document.get()));
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Resize Slots"));

    const QList<Shape*> shapes = documentShapes();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_FALSE(shapes.contains(notch));
    EXPECT_TRUE(shapes.contains(plain));
    Shape* resized = shapes[0] == plain ? shapes[1] : shapes[0];
    auto* clone = static_cast<PathShape*>(resized);
    EXPECT_NEAR(clone->verts.at(3).pos().x - clone->verts.at(6).pos().x, 4.0f, 0.001f);
    EXPECT_EQ(selection.list.shapes, (QList<Shape*>{resized, plain}));
    EXPECT_EQ(model.shapes, (QList<Shape*>{resized, plain})) << "the model follows the output";
    EXPECT_TRUE(model.matches.isEmpty()) << "no 3 mm slot is left";

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    undoHistory().redo();
    EXPECT_EQ(documentShapes().size(), 2);
    EXPECT_FALSE(documentShapes().contains(notch));
}

TEST_F(ResizeSlotsCommandTest, NoMatchAddsNoUndoStep)
{
    PathShape* notch = addNotch(1);
    const DocumentSnapshot before = snap();
    SlotResizer model;
    prepare(model, {notch}, 7, 4);
    EXPECT_FALSE(applySlotResize(model, document.get()));
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(snap(), before);
}
