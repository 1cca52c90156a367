#pragma once

#include "base/MinList.h"

#include <QString>

class UndoNode;
class UndoGroup;

// The program's one history of undoable commands. Commands pushed between
// beginGroup and endGroup become one entry; a new command may cancel or
// replace the newest command of its list (see UndoNode). push, undo and redo
// tell the main window through LE_Repaint and LE_UndoHistoryChanged or
// LE_UndoPerformed, sent synchronously. GUI thread only.
class UndoHistory
{
public:
    UndoHistory() = default;
    // Deletes the open groups, then the redo entries, then the undo entries.
    ~UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Records a command whose change has been applied and takes ownership; the
    // caller must not use it afterwards (it may have been deleted). Null is ignored.
    void push(UndoNode* command);
    // Adds the command to the newest entry so both are undone as one step.
    void appendToLast(UndoNode* command);

    void beginGroup();
    // Names the innermost open group.
    void setGroupName(const QString& name);
    // Closes the innermost open group and records it (a group of one command
    // as that command; an empty group not at all).
    void endGroup();
    // Closes the innermost open group and records it as an entry of its own:
    // never merged into or cancelled with the entry before it, so whoever
    // opened the group can take back exactly what it recorded.
    void endGroupApart();
    // Makes the two newest entries one entry.
    void combineLastTwo();

    void undo();
    void redo();
    bool canUndo() const { return undoEntries.head != nullptr; }
    bool canRedo() const { return redoEntries.head != nullptr; }
    QString undoText() const;
    QString redoText() const;

    // Deletes every undo entry, then every redo entry (open groups stay).
    void clear();
    void clearRedo();
    // Deletes the newest undo entry if it has the type id, else the newest
    // redo entry if that has it; true when one was deleted.
    bool removeTopOfType(int typeId);

    // Newest entries, or null; tools compare the newest undo entry with the
    // command they pushed last.
    UndoNode* newestUndo() const;
    UndoNode* newestRedo() const;
    // Read-only views for the history dialog and the crash log; newest at the head.
    const MinList& undoList() const { return undoEntries; }
    const MinList& redoList() const { return redoEntries; }
    int openGroupCount() const { return int(openGroups.count); }

private:
    UndoGroup* innermostGroup() const;
    MinList& targetList();
    static void deleteAll(MinList& list);

    // Declared in reverse order of destruction.
    MinList undoEntries{true};
    MinList redoEntries{true};
    MinList openGroups{true};
};

// The history of the global state record; creates the record on first use.
UndoHistory& undoHistory();
// The history when the global state exists, without creating it.
UndoHistory* existingUndoHistory();
