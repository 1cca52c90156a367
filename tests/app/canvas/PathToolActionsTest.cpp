#include "../MainWindowFixture.h"

#include "PendingActions.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"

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
        EXPECT_FALSE(isPendingAction(action->objectName())) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        form().pbHome->setFocus();
        action->trigger();
        EXPECT_EQ(form().ewEdit->toolMode(), id);
        EXPECT_EQ(window->toolMode, id);
        for (const auto& [other, otherId] : tools)
            EXPECT_EQ(other->isChecked(), other == action) << other->objectName().toStdString();
        if (id == Tool_DrawLines || id == Tool_EditNodes)
            EXPECT_TRUE(QTest::qWaitFor([&] { return form().ewEdit->hasFocus(); })) << id;
    }
}

} // namespace
