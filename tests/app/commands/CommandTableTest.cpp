#include "commands/CommandTable.h"
#include "commands/Commands.h"

#include "app/context/FakeAppContext.h"

#include <QAction>
#include <QSet>
#include <QToolBar>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

int runs = 0;
bool allowed = true;

// A window with three actions; the table has rows for two of them and one
// for an action the form does not have.
class CommandTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runs = 0;
        allowed = true;
        for (const char* name : {"actionBuilt", "actionPending", "actionUnlisted"}) {
            auto* action = new QAction(&window);
            action->setObjectName(QString::fromLatin1(name));
            window.addAction(action);
        }
    }

    QAction* action(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    static QList<CommandRow> rows()
    {
        return {
            {"actionBuilt", [](AppContext&) { ++runs; }, [](const AppContext&) { return allowed; }, "BuiltTopic"},
            {"actionPending", [](AppContext&) { ++runs; }, nullptr, nullptr, false},
            {"actionMissing", [](AppContext&) { ++runs; }},
        };
    }

    FakeAppContext context;
    QWidget window;
};

TEST_F(CommandTableTest, ARowRunsOnlyWhileBuiltAndEnabled)
{
    CommandTable table(context, rows());
    table.connectActions(window);
    EXPECT_TRUE(action("actionBuilt")->isEnabled());
    EXPECT_FALSE(action("actionPending")->isEnabled()) << "a command whose work is not built stays disabled";

    action("actionBuilt")->trigger();
    EXPECT_EQ(runs, 1);

    allowed = false;
    table.refreshStates();
    EXPECT_FALSE(action("actionBuilt")->isEnabled());
    // A stale enabled state (a shortcut fired before the refresh) still does not run it.
    action("actionBuilt")->setEnabled(true);
    action("actionBuilt")->trigger();
    EXPECT_EQ(runs, 1);

    action("actionPending")->setEnabled(true);
    action("actionPending")->trigger();
    EXPECT_EQ(runs, 1) << "an unbuilt row never runs";
    action("actionUnlisted")->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandTableTest, RowsAreFoundByActionNameAndMissingActionsAreListed)
{
    CommandTable table(context, rows());
    table.connectActions(window);
    ASSERT_NE(table.row(QStringLiteral("actionBuilt")), nullptr);
    EXPECT_STREQ(table.row(QStringLiteral("actionBuilt"))->helpTopic, "BuiltTopic");
    EXPECT_EQ(table.row(QStringLiteral("actionUnlisted")), nullptr);
    EXPECT_EQ(table.action(QStringLiteral("actionBuilt")), action("actionBuilt"));
    EXPECT_EQ(table.missingActions(), QStringList{QStringLiteral("actionMissing")});
}

TEST_F(CommandTableTest, AStateFromOutsideTheRowsTurnsARowOffUntilItAllowsItAgain)
{
    CommandTable table(context, rows());
    table.connectActions(window);
    table.setEnabled(action("actionBuilt"), false);
    EXPECT_FALSE(action("actionBuilt")->isEnabled());
    table.refreshStates();
    EXPECT_FALSE(action("actionBuilt")->isEnabled()) << "a refresh must not undo the outside state";
    table.setEnabled(action("actionBuilt"), true);
    EXPECT_TRUE(action("actionBuilt")->isEnabled());
    allowed = false;
    table.setEnabled(action("actionBuilt"), true);
    EXPECT_FALSE(action("actionBuilt")->isEnabled()) << "the row's own condition still applies";

    table.setEnabled(action("actionPending"), true);
    EXPECT_FALSE(action("actionPending")->isEnabled());
    EXPECT_TRUE(table.isPending(QStringLiteral("actionPending")));
    EXPECT_FALSE(table.isPending(QStringLiteral("actionBuilt")));
    table.setEnabled(action("actionUnlisted"), false);
    EXPECT_FALSE(action("actionUnlisted")->isEnabled());
}

TEST_F(CommandTableTest, TheOneSetterGoesThroughTheTableThatConnectedTheAction)
{
    auto table = std::make_unique<CommandTable>(context, rows());
    table->connectActions(window);
    // A controller's state turns the row off until it allows it again, as
    // the table's own setter does.
    setCommandEnabled(action("actionBuilt"), false);
    table->refreshStates();
    EXPECT_FALSE(action("actionBuilt")->isEnabled());
    setCommandEnabled(action("actionBuilt"), true);
    EXPECT_TRUE(action("actionBuilt")->isEnabled());
    setCommandEnabled(action("actionPending"), true);
    EXPECT_FALSE(action("actionPending")->isEnabled());
    setCommandEnabled(nullptr, true);

    // Once the table is gone, or for an action no table connected, the state
    // applies as given, except to a command the window's rows list as unbuilt.
    table.reset();
    setCommandEnabled(action("actionBuilt"), false);
    EXPECT_FALSE(action("actionBuilt")->isEnabled());
    setCommandEnabled(action("actionUnlisted"), true);
    EXPECT_TRUE(action("actionUnlisted")->isEnabled());
    QAction unbuilt;
    unbuilt.setObjectName(QStringLiteral("actionMulti_Trace"));
    setCommandEnabled(&unbuilt, true);
    EXPECT_FALSE(unbuilt.isEnabled());
}

TEST_F(CommandTableTest, RunCommandRunsTheRowWithoutTheActionAndHonoursItsState)
{
    CommandTable table(context, rows());
    table.connectActions(window);
    int emitted = 0;
    QObject::connect(action("actionBuilt"), &QAction::triggered, [&emitted] { ++emitted; });
    EXPECT_TRUE(table.runCommand(QStringLiteral("actionBuilt")));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(emitted, 0);
    allowed = false;
    table.runCommand(QStringLiteral("actionBuilt"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.runCommand(QStringLiteral("actionUnlisted")));
}

TEST_F(CommandTableTest, HelpButtonsAreTheRowActionsButtonsInEveryToolBar)
{
    QToolBar first(&window);
    QToolBar second(&window);
    for (QToolBar* bar : {&first, &second})
        bar->addAction(action("actionBuilt"));
    first.addAction(action("actionUnlisted"));
    CommandTable table(context, rows());
    table.connectActions(window);
    const QList<CommandTable::HelpButton> buttons = table.helpButtons();
    ASSERT_EQ(buttons.size(), 2);
    QSet<QWidget*> found;
    for (const CommandTable::HelpButton& button : buttons) {
        EXPECT_EQ(button.topic, QStringLiteral("BuiltTopic"));
        found.insert(button.button);
    }
    EXPECT_EQ(found, (QSet<QWidget*>{first.widgetForAction(action("actionBuilt")),
                                     second.widgetForAction(action("actionBuilt"))}));
}

// The window connects each row to its action: a command listed twice would
// run twice for one click, and a modal dialog would open again once closed.
TEST(WindowCommands, EveryActionHasOneRow)
{
    QSet<QString> seen;
    for (const CommandRow& row : windowCommands()) {
        const QString name = QString::fromLatin1(row.actionName);
        EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " has more than one row";
        seen.insert(name);
    }
}

} // namespace
