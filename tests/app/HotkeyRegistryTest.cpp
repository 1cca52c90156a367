// The main window's hotkey registry as the editor reads it: the categories
// of its menus and tool bars, the texts it lists, the search, and a clear.
#include "MainWindowFixture.h"

#include "hotkeys/HotkeySet.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

class HotkeyRegistry : public MainWindowFixture
{
protected:
    HotkeySet& registry() { return *windowParts(*window).hotkeys(); }
    QAction* windowAction(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
    bool listedUnder(const QString& category, const char* name)
    {
        return registry().categories.value(category).actions.value(QLatin1String(name)) == windowAction(name);
    }
};

TEST_F(HotkeyRegistry, CategoriesAreTheTopMenusAndTheBarsButTheArrangementBar)
{
    const auto& categories = registry().categories;
    EXPECT_FALSE(categories.contains("tbArrangement"));
    EXPECT_FALSE(categories.contains("menuBar"));
    ASSERT_TRUE(categories.contains(""));
    EXPECT_EQ(categories.value("").widget, nullptr);
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_NE(it->widget, nullptr);
        EXPECT_EQ(it->widget->objectName(), it.key());
        // A submenu's actions go to its top-level menu.
        if (auto* menu = qobject_cast<QMenu*>(it->widget)) {
            EXPECT_EQ(qobject_cast<QMenu*>(menu->parentWidget()), nullptr);
        }
    }
    // A submenu's actions are listed under its outermost menu.
    auto* submenu = window->findChild<QMenu*>("menuCalibrate_Galvo_Lens");
    ASSERT_NE(submenu, nullptr);
    EXPECT_FALSE(categories.contains(submenu->objectName()));
    QWidget* top = submenu;
    while (qobject_cast<QMenu*>(top->parentWidget()))
        top = top->parentWidget();
    ASSERT_NE(top, submenu);
    for (QAction* action : submenu->actions()) {
        if (!action->objectName().isEmpty() && !action->menu()) {
            EXPECT_EQ(categories.value(top->objectName()).actions.value(action->objectName()), action)
                << action->objectName().toStdString();
        }
    }
}

TEST_F(HotkeyRegistry, AnActionOfAMenuAndABarIsListedInBothAndRegisteredOnce)
{
    EXPECT_TRUE(listedUnder("menu_File", "action_Open"));
    EXPECT_TRUE(listedUnder("tbMain", "action_Open"));
    EXPECT_FALSE(registry().categories.value("").actions.contains("action_Open"));
    // Every bar's own actions are listed under it.
    for (auto* bar : window->findChildren<QToolBar*>()) {
        if (bar->objectName() == "tbArrangement")
            continue;
        for (QAction* action : bar->actions()) {
            if (!action->objectName().isEmpty()) {
                EXPECT_EQ(registry().categories.value(bar->objectName()).actions.value(action->objectName()), action)
                    << bar->objectName().toStdString() << " " << action->objectName().toStdString();
            }
        }
    }
    const QList<QAction*>& registered = registry().registeredActions;
    EXPECT_EQ(QSet<QAction*>(registered.cbegin(), registered.cend()).size(), registered.size());
}

TEST_F(HotkeyRegistry, TheExcludedCommandsAreNeverRegistered)
{
    for (const char* name : {"actionView_Style", "actionTest_Fire_Vexlar"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(windowAction(name), nullptr);
        EXPECT_EQ(registry().actionByName(name), nullptr);
        EXPECT_FALSE(registry().registeredActions.contains(windowAction(name)));
        for (const HotkeyCategory& category : registry().categories) {
            EXPECT_FALSE(category.actions.contains(name)) << category.name.toStdString();
        }
    }
}

TEST_F(HotkeyRegistry, DisplayTextDropsTheMnemonicAndTheViewStyleIndent)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"actionView_Filled_Coarse", "Filled / Coarse"},
        {"actionView_Wireframe_Smooth", "Wireframe / Smooth"},
        {"action_ShowNotes", "Show Notes"},
    };
    for (const auto& c : cases) {
        QAction* action = windowAction(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(HotkeySet::displayText(action), c.shown) << action->text().toStdString();
    }
    // Elsewhere the indent is the action's own text.
    QAction other(QStringLiteral("-  &Own"));
    other.setObjectName("actionView_Own");
    EXPECT_EQ(HotkeySet::displayText(&other), "-  Own");
}

TEST_F(HotkeyRegistry, SearchFindsByTextOrObjectNameInEitherCaseInRegistrationOrder)
{
    QAction* notes = windowAction("action_ShowNotes");
    const struct {
        const char* search;
        bool findsNotes;
    } cases[] = {{"show notes", true}, {"SHOW NOTES", true}, {"ACTION_SHOWNOTES", true}, {"shownotes", true},
                 {"show  notes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const QList<QAction*> found = registry().findActions(c.search);
        EXPECT_EQ(found.contains(notes), c.findsNotes);
        qsizetype last = -1;
        for (QAction* action : found) {
            const qsizetype at = registry().registeredActions.indexOf(action);
            EXPECT_GT(at, last) << action->objectName().toStdString();
            last = at;
        }
    }
    EXPECT_TRUE(registry().findActions("no command is called this").isEmpty());
    EXPECT_EQ(registry().findActions("").size(), registry().registeredActions.size());
}

TEST_F(HotkeyRegistry, ClearForgetsTheActionsButKeepsTheDefaults)
{
    const auto defaults = registry().defaultShortcuts;
    ASSERT_FALSE(defaults.isEmpty());
    registry().clear();
    EXPECT_TRUE(registry().categories.isEmpty());
    EXPECT_TRUE(registry().registeredActions.isEmpty());
    EXPECT_TRUE(registry().actionsByName.isEmpty());
    EXPECT_TRUE(registry().sequenceMap.isEmpty());
    EXPECT_EQ(registry().defaultShortcuts, defaults);
    EXPECT_TRUE(registry().findActions("show notes").isEmpty());
}

} // namespace
