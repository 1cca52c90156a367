#pragma once

class UndoHistory;
class UndoNode;

// The one undo step a try-before-you-keep dialog has applied and may still
// take back. The dialogs are modal, so the step stays the newest entry of
// the history while they run; taking it back leaves no redo entry behind, so
// a cancelled preview cannot come back through Redo.
class PreviewStep
{
public:
    explicit PreviewStep(UndoHistory& history) : history(history) {}

    bool applied() const { return step != nullptr; }
    // Notes the history before the dialog runs its operation.
    void mark();
    // Takes the newest entry as the dialog's when the operation since mark()
    // added one of its own; true when it did. An operation that pushed
    // nothing, or merged its change into the user's newest entry, leaves
    // nothing the dialog may take back.
    bool adopt();
    // Undoes the dialog's step, if any.
    void takeBack();
    // Keeps the step in the history as the user's own (OK).
    void keep() { step = nullptr; }

private:
    UndoHistory& history;
    const UndoNode* step = nullptr;
    const UndoNode* newestAtMark = nullptr;
    int countAtMark = 0;
};
