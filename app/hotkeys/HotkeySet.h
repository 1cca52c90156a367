#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class QAction;
class QWidget;

// The actions the hotkey editor lists under one menu or tool bar: name is
// the object name of the top-level menu or of the bar, empty for the actions
// found under neither.
struct HotkeyCategory {
    QString name;
    QWidget* widget = nullptr; // the menu or bar whose visit made the record; none for ""
    QMap<QString, QAction*> actions; // by object name
};

// The hotkey registry: the program's actions whose shortcuts the user can
// change, with the shortcut each had by default. The actions belong to the
// main window. The user's changes are a JSON object of action object names
// and key sequences in portable text ("hotkeys.json" in the settings folder).
class HotkeySet
{
public:
    // A hotkeys file of a few hundred actions is a few kilobytes.
    static constexpr qint64 maxFileBytes = 1024 * 1024;

    // What importFile did.
    struct Import {
        bool read = false;
        // The machine commands (Start, Frame, Fire) it gave a key another
        // command held before, one line each: "Start: Ctrl+S, which Save had".
        QStringList takenKeys;
    };

    // Registers the window's actions (menus, tool bars and other widgets,
    // except the "tbArrangement" bar and the excluded names), takes their
    // current shortcuts as the defaults and applies the user's file.
    void registerActions(QWidget* window, const QString& userFile);
    // Registers the actions of a widget and of its child widgets, and lists
    // them under the widget's category. An action of a menu and of a bar is
    // listed under both but registered once; one found under neither is
    // listed under "" unless an earlier visit registered it.
    void collectActions(QWidget* widget);
    // Forgets the categories and every registered action; the defaults stay.
    void clear();
    // Applies the members of a hotkeys file to the registered actions; every
    // other action keeps its shortcut, and so does one whose member names keys
    // that would not be written back the same. False, with nothing changed, when
    // the file is missing, not a regular file, over maxFileBytes or no JSON object.
    bool loadFromFile(const QString& path);
    // A hotkeys file from elsewhere (an exported set, a bundle), applied as
    // loadFromFile does, on the default shortcuts when fromDefaults. A machine
    // command given a key that another command held before is named in the
    // answer, for the caller to show: pressing that key for the other command
    // would run the machine.
    Import importFile(const QString& path, bool fromDefaults);
    // Whether the action runs the machine: Start, the frames, the test fire.
    static bool isMachineCommand(const QString& objectName);
    // Writes the user's changes in the form loadFromFile reads: every action
    // whose shortcut differs from its default (a cleared default as ""), by
    // write-and-rename. False, with the old file left as it was, when the
    // file cannot be written.
    bool saveHotkeysToFile(const QString& path) const;
    QAction* actionByName(const QString& objectName) const { return actionsByName.value(objectName); }
    // The action that holds exactly this sequence; null for none or an empty sequence.
    QAction* actionByShortcut(const QKeySequence& sequence) const
    {
        return sequence.isEmpty() ? nullptr : sequenceMap.value(sequence);
    }

    // The text the editor lists the action under: without "&", and the view
    // styles without their submenu's "-  " indent.
    static QString displayText(const QAction* action);
    // The registered actions whose text or else object name contains the
    // search, either case, in registration order.
    QList<QAction*> findActions(const QString& search) const;

    // Changes an action's shortcut and keeps the sequence map in step; an empty
    // sequence removes the shortcut. Nothing happens without an action.
    void setShortcut(QAction* action, const QKeySequence& sequence);
    // Gives every registered action its default shortcut, or none when it has
    // no default.
    void applyShortcuts();

    QMap<QString, HotkeyCategory> categories; // by category name
    QList<QAction*> registeredActions;
    QMap<QString, QAction*> actionsByName;
    QMap<QKeySequence, QAction*> sequenceMap;       // one action per sequence
    QHash<QAction*, QKeySequence> defaultShortcuts; // only actions that had one
};
