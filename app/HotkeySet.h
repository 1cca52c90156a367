#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMap>

class QAction;

// The hotkey registry: the program's actions whose shortcuts the user can
// change, with the shortcut each had by default. The actions belong to the
// main window. So far: the shortcut setter and restoring the defaults.
class HotkeySet
{
public:
    // Changes an action's shortcut and keeps the sequence map in step; an empty
    // sequence removes the shortcut. Nothing happens without an action.
    void setShortcut(QAction* action, const QKeySequence& sequence);
    // Gives every registered action its default shortcut, or none when it has
    // no default.
    void applyShortcuts();

    QList<QAction*> registeredActions;
    QMap<QKeySequence, QAction*> sequenceMap;       // one action per sequence
    QHash<QAction*, QKeySequence> defaultShortcuts; // only actions that had one
};
