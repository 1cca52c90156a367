// The main window's commands as pictures: every tool bar command and tool
// button shows one (our own drawings here; with the icon plug-in the desktop
// theme's too, which ThemedToolBarsTest checks in both built-in themes).
#include "MainWindowFixture.h"
#include "ToolBarPictures.h"

#include "commands/CommandIcons.h"

#include <QAbstractButton>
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
        if (!pictureOnly || !button->isVisibleTo(window.get()) ||
            button->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QToolBar*>(button->parentWidget()))
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        ++buttons;
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_GT(toolbarpictures::inkPixels(button->icon().pixmap(16, 16).toImage(), Qt::white), 8);
    }
    EXPECT_GE(buttons, 5);
    // Whatever carries a picture carries one that loads.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->icon().isNull()) {
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowIcons, TheLaserCommandsOfTheMenusShowTheirPictures)
{
    ASSERT_GE(commandIcons().size(), 15);
    for (const auto& [name, resource] : commandIcons()) {
        SCOPED_TRACE(name.toStdString());
        const QAction* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << "a command the form no longer has";
        const QImage picture = action->icon().pixmap(toolbarpictures::iconSide, toolbarpictures::iconSide).toImage();
        EXPECT_GT(toolbarpictures::inkPixels(picture, Qt::white), toolbarpictures::iconSide);
        EXPECT_FALSE(QImage(resource).isNull());
    }
}
