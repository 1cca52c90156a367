// The main window's commands as pictures: every tool bar command and tool
// button shows one (our own drawings here; with the icon plug-in the desktop
// theme's too, which ThemedToolBarsTest checks in both built-in themes).
#include "MainWindowFixture.h"
#include "ToolBarPictures.h"

#include "commands/CommandIcons.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using MainWindowIcons = MainWindowFixture;

TEST_F(MainWindowIcons, EveryShownCommandAndToolButtonHasAPicture)
{
    const QList<QToolBar*> bars = toolbarpictures::shownToolBars(*window);
    ASSERT_GE(bars.size(), 5);
    int commands = 0;
    for (QToolBar* bar : bars)
        for (QAction* action : toolbarpictures::toolBarCommands(*bar)) {
            SCOPED_TRACE(bar->objectName().toStdString() + " " + action->objectName().toStdString());
            ++commands;
            ASSERT_FALSE(action->icon().isNull());
            const QImage picture = action->icon().pixmap(toolbarpictures::iconSide, toolbarpictures::iconSide).toImage();
            EXPECT_GT(toolbarpictures::inkPixels(picture, Qt::white), toolbarpictures::iconSide) << "a blank or missing picture";
        }
    EXPECT_GE(commands, 60);
    // The docks' own buttons: a tool button, or a push button without a
    // text, shows a picture (the tool bars' menu arrows and the docks' title
    // buttons are the style's).
    int buttons = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const bool pictureOnly = qobject_cast<QToolButton*>(button) ||
                                 (qobject_cast<QPushButton*>(button) && button->text().isEmpty());
        // A collapsible frame's title shows the style's arrow.
        const auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->arrowType() != Qt::NoArrow)
            continue;
        if (!pictureOnly || !button->isVisibleTo(window.get()) ||
            button->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QToolBar*>(button->parentWidget()))
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        ++buttons;
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_GT(toolbarpictures::inkPixels(button->icon().pixmap(16, 16).toImage(), Qt::white), 8);
    }
    EXPECT_GE(buttons, 5);
}

// Every command of the window, in its menus, context menus and tool bars
// alike, and every switch of the window menu, shows a picture that draws
// something (not the blank spacer).
TEST_F(MainWindowIcons, EveryCommandOfTheWindowShowsAPicture)
{
    int commands = 0;
    QStringList blank;
    for (QAction* action : window->findChildren<QAction*>()) {
        // Separators, embedded widgets and the submenus' own entries are no commands.
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) || action->menu() || !action->isVisible())
            continue;
        ++commands;
        const QImage picture = action->icon().pixmap(16, 16).toImage();
        if (action->icon().isNull() || toolbarpictures::opaquePixels(picture) < 12)
            blank.append(action->objectName() + QLatin1Char(' ') + action->text());
    }
    EXPECT_GE(commands, 300);
    EXPECT_TRUE(blank.isEmpty()) << "without a picture: " << blank.join(QLatin1String(", ")).toStdString();
}

TEST_F(MainWindowIcons, TheCommandsTheFormLeavesBlankShowTheirPictures)
{
    ASSERT_GE(commandIcons().size(), 120u);
    for (const CommandIcon& row : commandIcons()) {
        SCOPED_TRACE(row.actionName);
        const QAction* action = window->findChild<QAction*>(QLatin1String(row.actionName));
        ASSERT_NE(action, nullptr) << "a command the form no longer has";
        EXPECT_FALSE(QImage(row.resourcePath()).isNull());
        const QImage picture = action->icon().pixmap(toolbarpictures::iconSide, toolbarpictures::iconSide).toImage();
        EXPECT_GT(toolbarpictures::opaquePixels(picture), toolbarpictures::iconSide);
    }
    for (const CommandIcon& row : viewToggleIcons()) {
        SCOPED_TRACE(row.actionName);
        auto* widget = window->findChild<QWidget*>(QLatin1String(row.actionName));
        ASSERT_TRUE(qobject_cast<QToolBar*>(widget) || qobject_cast<QDockWidget*>(widget)) << "no such bar or dock";
        EXPECT_FALSE(QImage(row.resourcePath()).isNull());
    }
}
