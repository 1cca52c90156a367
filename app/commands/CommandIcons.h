#pragma once

#include <QIcon>
#include <QString>

#include <span>

class QWidget;

// The picture of a command the form leaves without one (or with the blank
// spacer): the menu-only and context-menu commands.
struct CommandIcon {
    const char* actionName; // the action's object name in the form (a view switch: its bar's or dock's)
    const char* file;       // our picture, ":/res/icons/<file>.png"
    const char* themeName;  // a standard icon shown instead when the theme has it; null: none

    QString resourcePath() const;
    // The theme's icon (following Breeze or Breeze Dark), else ours, which
    // passes through the icon plug-in like every icon of the form.
    QIcon icon() const;
};

std::span<const CommandIcon> commandIcons();

// Gives each listed action among the window's children its picture; names
// the window lacks are skipped. The command table does this as it connects
// the form.
void giveCommandsTheirIcons(const QWidget& window);

// The pictures of the window menu's switches that show and hide the tool
// bars and docks, keyed by the bar's or dock's object name.
std::span<const CommandIcon> viewToggleIcons();

// Gives the switches of the window's listed tool bars and docks their
// pictures; the window does this once its docks exist.
void giveViewTogglesTheirIcons(const QWidget& window);
