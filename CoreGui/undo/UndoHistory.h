#pragma once

#include "base/MinList.h"

#include <QString>

#include <functional>

class ProjectDocument;
class UndoNode;
class UndoGroup;

// The program's one history of undoable commands. Commands pushed between
// beginGroup and endGroup become one entry; a new command may cancel or
// replace the newest command of its list (see UndoNode). push, undo and redo
// tell the main window through LE_Repaint and LE_UndoHistoryChanged or
// LE_UndoPerformed, sent synchronously. GUI thread only.
//
// The project's modified flag follows the history, so that no edit can
// forget to mark it: every command pushed, undone or redone that changes the
// document marks it modified, and a step back to the point markSaved
// recorded marks it unmodified again, unless an edit outside the history
// changed it meanwhile (ProjectDocument::markChanged).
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

    // The document the modified flag belongs to; unset: the current document.
    void setDocumentSource(std::function<ProjectDocument*()> source);
    // The document matches its file (just read, written or created): it is
    // unmodified, and this point of the history is where it is so again.
    void markSaved();
    // Whether the history stands at the saved point, steps that change no
    // document (selections) aside; false when that point is gone.
    bool atSavedPoint() const;
    // The newest entry's change grew in place (typing into a text that is
    // still being created): the document changed, and when that entry was
    // the saved point, the saved state can no longer be reached.
    void newestEntryAmended();

    // Deletes every undo entry, then every redo entry (open groups stay).
    void clear();
    void clearRedo();
    // Deletes the newest undo entry if it has the type id, else the newest
    // redo entry if that has it; true when one was deleted. The caller takes
    // its change back or records it anew (a tool's own steps).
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
    void deleteAll(MinList& list);
    void deleteEntry(MinList& list, UndoNode* entry);
    bool openGroupsChangeDocument() const;
    ProjectDocument* document() const;
    // After a command went in: a change marks the document modified.
    void followPush(const UndoNode* command);
    // After the history moved: back at the saved point the document is
    // unmodified again, and a step that changes it marks it modified.
    void followStep(const UndoNode* entry);
    void forgetSavedPoint();

    // hook-default: the current document (currentDocument())
    std::function<ProjectDocument*()> documentSource;
    // The newest undo entry when the document was saved (null: the history
    // was empty); valid while savedPointKnown.
    const UndoNode* savedEntry = nullptr;
    bool savedPointKnown = false;

    // Declared in reverse order of destruction.
    MinList undoEntries{true};
    MinList redoEntries{true};
    MinList openGroups{true};
};

// The history of the global state record; creates the record on first use.
UndoHistory& undoHistory();
// The history when the global state exists, without creating it.
UndoHistory* existingUndoHistory();
