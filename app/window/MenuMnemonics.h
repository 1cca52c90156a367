#pragma once

#include <QKeySequence>
#include <QList>

class QMainWindow;
class QMenu;
class QWidget;

// Alt with a letter is both a hotkey the user may bind and the way the menu
// bar's titles open by keyboard ("&File" opens with Alt+F). When a hotkey
// takes the letter, the menu title loses its "&" so the hotkey wins; once no
// hotkey takes it any more, the title gets its "&" back. The title before the
// change is kept in the menu's "OldTitle" property.

// The QMenu children of a widget (direct children only unless told otherwise).
QList<QMenu*> findChildMenus(QWidget* widget, Qt::FindChildOptions options);

// The letter keys (Qt::Key_A..Key_Z) that the hotkeys take with Alt alone:
// every letter of a sequence that has at least one Alt-only combination, in
// the order first met, without repeats.
QList<int> mnemonicConflictKeys(const QList<QKeySequence>& hotkeys);

// Strips or restores the "&" of the window's top-level menu titles as above.
void fixMenuMnemonicConflicts(QMainWindow* window, const QList<QKeySequence>& hotkeys);
