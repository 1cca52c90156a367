#include "PathToolFixture.h"

#include "Screenshots.h"

#include "canvas/ScissorsTool.h"
#include "canvas/ToolId.h"

#include "shapes/GroupShape.h"
#include "undo/UndoHistory.h"

namespace {

using Scissors = PathToolFixture;

// A line crossed at x = 70 by a full line and touched at x = 50 by the
// start of another: clicking between them takes out that stretch. Without
// Ctrl the remains join the lines they meet end to end (the left remain and
// the touching line become one path); with Shift the stretch stays, moved
// onto the current layer.
TEST_F(Scissors, ControlAndShiftChooseJoiningAndMovingToTheLayer)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int shapes;        // afterwards
        int onOtherLayer;  // shapes on the current layer (1)
    };
    const Case cases[] = {
        {Qt::NoModifier, 3, 0},
        {Qt::ControlModifier, 4, 0},
        {Qt::ShiftModifier, 4, 1},
        {Qt::ShiftModifier | Qt::ControlModifier, 5, 1},
    };
    currentLayerIndex() = 1;
    ASSERT_TRUE(canvas->setToolMode(Tool_Scissors));
    for (const Case& c : cases) {
        addPath({{20, 50}, {100, 50}}, false);
        addPath({{50, 50}, {50, 80}}, false);
        addPath({{70, 30}, {70, 80}}, false);
        const DocumentSnapshot before = snap();
        send(QEvent::MouseMove, at(60, 50), Qt::NoButton, Qt::NoButton, c.modifiers);
        EXPECT_TRUE(tool<ScissorsTool>()->hasPick());
        click(at(60, 50), c.modifiers);
        EXPECT_FALSE(tool<ScissorsTool>()->hasPick()); // the pick is reset after use
        EXPECT_EQ(doc().ShapeCount(), c.shapes) << c.modifiers;
        int onLayer = 0;
        for (Shape* s : documentShapes())
            onLayer += s->cutSetting == layerSettingAt(1, false);
        EXPECT_EQ(onLayer, c.onOtherLayer) << c.modifiers;
        for (Shape* s : documentShapes()) { // nothing is left between x = 50 and 70 on layer 0
            if (s->cutSetting == layerSettingAt(0, false) && s->Bounds().h == 0.0f) {
                EXPECT_TRUE(s->Bounds().x + s->Bounds().w <= 50.001f || s->Bounds().x >= 69.999f) << c.modifiers;
            }
        }
        EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Trim Path"));
        canvas->undo();
        EXPECT_EQ(snap(), before) << c.modifiers;
        select({});
        undoHistory().clear();
        for (Shape* s : documentShapes()) {
            doc().RemoveShape(s, true);
            delete s;
        }
    }
    currentLayerIndex() = 0;
}

// The joined remain runs from the line's start round the corner into the touching line.
TEST_F(Scissors, JoinedRemainFollowsTheTouchingLine)
{
    addPath({{20, 50}, {100, 50}}, false);
    addPath({{50, 50}, {50, 80}}, false);
    addPath({{70, 30}, {70, 80}}, false);
    canvas->setToolMode(Tool_Scissors);
    click(at(60, 50));
    bool found = false;
    for (PathShape* p : paths())
        if (boundsNear(p->Bounds(), {20, 50, 30, 30})) {
            found = true;
            EXPECT_EQ(p->prims.size(), 2);
        }
    EXPECT_TRUE(found);
}

// A whole path between no crossings, empty space and grouped shapes give no pick.
TEST_F(Scissors, NothingToTrimChangesNothing)
{
    PathShape* lone = addPath({{20, 20}, {60, 20}}, false);
    addPath({{20, 100}, {60, 100}}, false);
    addPath({{40, 90}, {40, 110}}, false);
    group(9, {documentShapes().at(1), documentShapes().at(2)});
    canvas->setToolMode(Tool_Scissors);
    const DocumentSnapshot before = snap();
    click(at(40, 20));
    click(at(100, 140));
    EXPECT_EQ(snap(), before);
    send(QEvent::MouseMove, at(30, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(tool<ScissorsTool>()->hasPick());
    EXPECT_EQ(tool<ScissorsTool>()->statusText(),
              QStringLiteral("Indicated shape is grouped - Ungroup first to trim"));
    click(at(30, 100));
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(lone->verts.size(), 2);
}

} // namespace

namespace {

using ScissorsDrawing = PathToolFixture;

// The stretch under the pointer is drawn in red from crossing to crossing, and nothing beyond.
TEST_F(ScissorsDrawing, ThePickedStretchIsHighlighted)
{
    addPath({{20, 50}, {100, 50}}, false);
    addPath({{40, 30}, {40, 70}}, false);
    addPath({{80, 30}, {80, 70}}, false);
    canvas->setToolMode(Tool_Scissors);
    send(QEvent::MouseMove, at(60, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(at(45, 50)), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(at(75, 50)), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(at(30, 50)), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(at(90, 50)), QColor(255, 0, 0));
    EXPECT_TRUE(saveScreenshot(*canvas, QStringLiteral("ScissorsTool")));
}

} // namespace
