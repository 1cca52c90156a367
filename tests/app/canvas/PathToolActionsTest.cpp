#include "../MainWindowFixture.h"

#include "commands/CommandTable.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "document/ProjectDocument.h"
#include "window/CurrentTool.h"

#include <gtest/gtest.h>

namespace {

using PathToolActions = MainWindowFixture;

// The line, node-edit and trim actions choose their tools, show checked
// while theirs is current and give the line and node tools the keyboard.
TEST_F(PathToolActions, ActionsChooseTheirToolsAndShowChecked)
{
    const std::pair<QAction*, int> tools[] = {{form().actionDraw_Lines, Tool_DrawLines},
                                              {form().actionEditNodes, Tool_EditNodes},
                                              {form().actionScissors, Tool_Scissors},
                                              {form().actionSelect, Tool_Select}};
    for (const auto& [action, id] : tools) {
        EXPECT_FALSE(windowParts(*window).commandTable().isPending(action->objectName())) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        form().pbHome->setFocus();
        action->trigger();
        EXPECT_EQ(form().ewEdit->toolMode(), id);
        EXPECT_EQ(windowParts(*window).currentTool().mode(), id);
        for (const auto& [other, otherId] : tools)
            EXPECT_EQ(other->isChecked(), other == action) << other->objectName().toStdString();
        if (id == Tool_DrawLines || id == Tool_EditNodes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return form().ewEdit->hasFocus(); })) << id;
        }
    }
}

// With the preference to go back to selecting after a shape, an ended line does.
TEST_F(PathToolActions, AnEndedLineReturnsToSelectingWhenThePreferenceSaysSo)
{
    prefs->RevertToSelectModeAfterShape = true;
    EditWindow* canvas = form().ewEdit;
    form().actionDraw_Lines->trigger();
    for (const QPointF& p : {QPointF(10, 10), QPointF(40, 10)}) {
        const QPoint at = canvas->mapToWidget(p).toPoint();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(canvas->toolMode(), Tool_DrawLines);
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->toolMode() == Tool_Select; }));
    EXPECT_TRUE(form().actionSelect->isChecked());
    EXPECT_FALSE(form().actionDraw_Lines->isChecked());
    EXPECT_EQ(currentDocument()->ShapeCount(), 1);
}

} // namespace
