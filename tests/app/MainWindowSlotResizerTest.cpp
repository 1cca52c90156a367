#include "app/ShapeWindowFixture.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "Screenshots.h"

#include "canvas/EditWindow.h"
#include "canvas/SlotResizerTool.h"
#include "canvas/ToolId.h"
#include "shapedialogs/SlotResizerDialog.h"

#include "base/DisplayUnits.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// "Resize Slots" in the real window, on a 100 x 60 mm plate with three
// notches of 3 x 3 mm and one of 5 x 5 mm cut into its lower edge.
class MainWindowSlotResizer : public ShapeWindowFixture
{
protected:
    static QList<Point2> plateOutline()
    {
        QList<Point2> points = {{0, 0}};
        for (const auto& [x, size] : {std::pair{15.0f, 3.0f}, {40.0f, 3.0f}, {65.0f, 3.0f}, {85.0f, 5.0f}})
            points += {{x, 0}, {x, size}, {x + size, size}, {x + size, 0}};
        points += {{100, 0}, {100, 60}, {0, 60}};
        return points;
    }
    // closed: index-closed; else the last vertex repeats the first as a
    // vertex of its own (an outline closed by position only).
    PathShape* addPlate(bool closed = true)
    {
        QList<Point2> points = plateOutline();
        if (!closed)
            points.append(points.first());
        PathShape* plate = pathfix::polyline(points, closed).release();
        plate->Update();
        doc().AddShape(plate, true);
        return plate;
    }
    SlotResizerDialog* openResizer()
    {
        EXPECT_TRUE(form().actionResize_Slots->isEnabled());
        form().actionResize_Slots->trigger();
        return qobject_cast<SlotResizerDialog*>(windowParts(*window).modelessDialog());
    }
    static QDoubleSpinBox* box(SlotResizerDialog* dialog, const char* name)
    {
        return dialog->findChild<QDoubleSpinBox*>(QLatin1String(name));
    }
    static void setSizes(SlotResizerDialog* dialog, double oldSize, double newSize, double tolerance = 0.1)
    {
        box(dialog, "sbTolerance")->setValue(tolerance);
        box(dialog, "sbOldSize")->setValue(oldSize);
        box(dialog, "sbNewSize")->setValue(newSize);
    }
    // The lengths of the vertical sides of the notches (below y = 10).
    static QList<float> notchSides(Shape* shape)
    {
        QList<float> sides;
        const PathShape* path = shape->GetPath();
        const XForm world = shape->GetWorldTransform();
        for (const PathPrim& prim : path->prims) {
            const Point2 a = world.map(path->verts.at(prim.p0).pos());
            const Point2 b = world.map(path->verts.at(prim.p1).pos());
            if (std::abs(a.x - b.x) < 1e-3f && std::max(a.y, b.y) < 10.0f)
                sides.append(std::abs(a.y - b.y));
        }
        std::sort(sides.begin(), sides.end());
        return sides;
    }
    // The selection is the resized plate: the sides of its three 3 mm
    // notches measure 4 mm, the 5 mm notch is left as it was.
    void expectPlateResizedTo4()
    {
        ASSERT_EQ(window->selection().list.shapes.size(), 1);
        const QList<float> sides = notchSides(window->selection().list.shapes.first());
        ASSERT_EQ(sides.size(), 8);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(sides[i], 4.0f, 1e-3f);
        EXPECT_NEAR(sides[6], 5.0f, 1e-3f);
    }
};

TEST_F(MainWindowSlotResizer, OkResizesTheMatchedSlotsAsOneStep)
{
    PathShape* plate = addPlate();
    select({plate});
    const DocumentSnapshot before = snap();
    SlotResizerDialog* dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Resize Slots");
    EXPECT_EQ(window->canvas()->toolMode(), Tool_SlotResizer);
    ASSERT_NE(dynamic_cast<SlotResizerTool*>(window->canvas()->currentTool()), nullptr);
    setSizes(dialog, 3.0, 4.0);
    // The three 3 mm notches, not the 5 mm one.
    EXPECT_EQ(dialog->slotResizer().matches.size(), 3);
    for (const SlotMatch& match : dialog->slotResizer().matches)
        EXPECT_EQ(match.shape, plate);
    window->canvas()->zoomToRect(QPointF(-5, -5), QSizeF(110, 70));
    EXPECT_TRUE(saveScreenshot(*window, QStringLiteral("slot-resizer-canvas")));
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("slot-resizer-dialog")));

    dialog->accept();
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
    EXPECT_EQ(undoHistory().undoText(), "Resize Slots");
    expectPlateResizedTo4();
    expectUndoRestores(before);
}

TEST_F(MainWindowSlotResizer, ApplyKeepsWorkingOnTheResizedPlate)
{
    select({addPlate()});
    SlotResizerDialog* dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    setSizes(dialog, 3.0, 4.0);
    dialog->findChild<QPushButton*>("pbApply")->click();
    EXPECT_EQ(undoHistory().undoText(), "Resize Slots");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->shapes(), window->selection().list.shapes);
    // The resized notches are found at their new size.
    box(dialog, "sbOldSize")->setValue(4.0);
    EXPECT_EQ(dialog->slotResizer().matches.size(), 3);
    // Nothing of 7 mm: Apply pushes nothing and keeps the shapes.
    box(dialog, "sbOldSize")->setValue(7.0);
    const DocumentSnapshot before = snap();
    const QList<Shape*> shapes = dialog->shapes();
    dialog->findChild<QPushButton*>("pbApply")->click();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(dialog->shapes(), shapes);
    dialog->reject();
    EXPECT_EQ(snap(), before);
}

TEST_F(MainWindowSlotResizer, UnsupportedItemsAreListedAndAnOpenOutlineIsKept)
{
    auto* group = new GroupShape;
    group->AddChild(pathfix::polyline({{120, 0}, {130, 0}, {130, 10}}, true).release(), false);
    group->Update();
    doc().AddShape(group, true);
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 10.0f;
    text->SetText(QStringLiteral("Hi"));
    text->SetTransform(XForm(Point2(150.0f, 20.0f)));
    doc().AddShape(text, true);
    PathShape* open = addPlate(false);
    ASSERT_FALSE(open->IsClosed());
    select({group, text, open});
    SlotResizerDialog* dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("lblStatus")->text(),
              "Your selection contains the following unsupported items:\n- Grouped shapes\n"
              "- Shapes that are not paths or rectangles\n- Shapes that are not closed\n");
    // The open outline stays among the shapes worked on, and its notches,
    // closed by position, are resized.
    EXPECT_EQ(dialog->shapes(), QList<Shape*>{open});
    EXPECT_EQ(dialog->slotResizer().shapes, QList<Shape*>{open});
    setSizes(dialog, 3.0, 4.0);
    EXPECT_EQ(dialog->slotResizer().matches.size(), 3);
    dialog->accept();
    EXPECT_EQ(undoHistory().undoText(), "Resize Slots");
    expectPlateResizedTo4();
}

TEST_F(MainWindowSlotResizer, ReopeningShowsTheLastValuesAndInchesLimitTheBoxes)
{
    select({addPlate()});
    SlotResizerDialog* dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    setSizes(dialog, 3.5, 6.0, 0.25);
    dialog->reject();
    // The closed window is deleted from the event loop and keeps its values then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(box(dialog, "sbOldSize")->value(), 3.5);
    EXPECT_DOUBLE_EQ(box(dialog, "sbNewSize")->value(), 6.0);
    EXPECT_DOUBLE_EQ(box(dialog, "sbTolerance")->value(), 0.25);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    designUnits().setMode(2);
    dialog = openResizer();
    ASSERT_NE(dialog, nullptr);
    QDoubleSpinBox* oldSize = box(dialog, "sbOldSize");
    EXPECT_DOUBLE_EQ(oldSize->minimum(), 0.0);
    // 200 mm in inches, to the box's 5 decimals.
    EXPECT_NEAR(oldSize->maximum(), 7.874, 1e-4);
    EXPECT_NEAR(oldSize->singleStep(), 0.019685, 1e-6);
    EXPECT_EQ(oldSize->decimals(), 5);
    EXPECT_EQ(dialog->findChild<QLabel*>("lblOldUnits")->text(), designUnits().unitAbbrev);
    // The kept value in millimetres shows in inches.
    EXPECT_NEAR(oldSize->value(), 3.5 / 25.4, 1e-5);
    dialog->reject();
}

} // namespace
