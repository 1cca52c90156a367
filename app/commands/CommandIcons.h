#pragma once

#include <QList>
#include <QString>

#include <utility>

class QWidget;

// The pictures of the laser commands that the form lists in menus with a
// blank spacer for an icon: each action's object name with the resource of
// its picture (":/res/icons/x.png", which the icon plug-in may swap for the
// desktop theme's, as for every icon of the form).
const QList<std::pair<QString, QString>>& commandIcons();

// Gives each listed action among the window's children its picture; names
// the window lacks are skipped. The command table does this as it connects
// the form.
void giveCommandsTheirIcons(const QWidget& window);
