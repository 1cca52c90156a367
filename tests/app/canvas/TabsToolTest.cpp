#include "CanvasFixture.h"

#include "canvas/TabsTool.h"
#include "canvas/ToolId.h"

#include "cutsettings/CutSetting.h"

namespace {

class TabsToolTest : public CanvasFixture
{
protected:
    // The shape's tabs as the canvas shows them, in document millimetres.
    static QList<Point2> shownTabs(Shape* shape)
    {
        QList<Point2> out;
        const XForm world = shape->GetWorldTransform();
        for (const Point2& t : shape->CurrentTabs(false, false))
            out.append(world.map(t));
        return out;
    }
    static ::testing::AssertionResult tabsAre(Shape* shape, const QList<Point2>& expected)
    {
        const QList<Point2> tabs = shownTabs(shape);
        bool same = tabs.size() == expected.size();
        for (qsizetype i = 0; same && i < tabs.size(); ++i)
            same = pointsNear(tabs[i], expected[i], 1e-4f);
        if (same)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "tabs";
        for (const Point2& t : tabs)
            failure << " (" << t.x << ", " << t.y << ")";
        return failure;
    }
};

// Add, move and remove one tab with clicks and a drag; each is one step
// (the move a "Move tab" group) that undoes to the exact state before it, the
// layer's tabs included.
TEST_F(TabsToolTest, AddMoveAndRemoveATabEachAsOneStep)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    CutSetting* layer = rect->cutSetting;
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->AnyTabsEnabled());
    ASSERT_TRUE(canvas->setToolMode(Tool_Tabs));
    QList<DocumentSnapshot> states{snap()};

    click(at(40, 20.5)); // near the bottom edge: the tab goes onto it
    EXPECT_TRUE(tabsAre(rect, {{40, 20}}));
    EXPECT_TRUE(layer->AnyTabsEnabled());
    EXPECT_TRUE(layer->tabs.manualTabs);
    EXPECT_EQ(undoHistory().undoText(), "Add tab");
    states.append(snap());

    drag(at(40, 20), at(50, 19.5));
    EXPECT_TRUE(tabsAre(rect, {{50, 20}}));
    EXPECT_EQ(undoHistory().undoText(), "Move tab");
    states.append(snap());

    click(at(50, 20));
    EXPECT_TRUE(tabsAre(rect, {}));
    EXPECT_EQ(undoHistory().undoText(), "Remove tab");
    states.append(snap());

    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(canvas->undo());
        EXPECT_EQ(snap(), states[i]) << "undo to state " << i;
    }
    EXPECT_TRUE(tabsAre(rect, {}));
    EXPECT_FALSE(layer->AnyTabsEnabled());
    for (qsizetype i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(canvas->redo());
        EXPECT_EQ(snap(), states[i]) << "redo to state " << i;
    }
}

TEST_F(TabsToolTest, EscapeDuringADragAndClicksAwayFromOutlinesChangeNothing)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    ASSERT_TRUE(canvas->setToolMode(Tool_Tabs));
    click(at(60, 35));
    ASSERT_TRUE(tabsAre(rect, {{60, 35}}));
    const DocumentSnapshot before = snap();

    click(at(40, 35)); // inside, far from the outline
    EXPECT_EQ(snap(), before);

    send(QEvent::MouseButtonPress, at(60, 35), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, at(60, 45), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(canvas->currentTool()->isBusy());
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    send(QEvent::MouseButtonRelease, at(60, 45), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(canvas->toolMode(), Tool_Tabs) << "Escape ended the drag, not the tool";

    // A locked shape takes no tabs.
    rect->stateFlags |= Shape::Locked;
    click(at(40, 50));
    EXPECT_TRUE(tabsAre(rect, {{60, 35}}));
}

} // namespace
