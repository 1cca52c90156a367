#pragma once

#include <functional>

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
    // Runs the dialog's operation and takes what it recorded as the dialog's
    // step when it succeeded and pushed one; true when it did. The operation
    // records apart from the user's newest entry: a step that would merge
    // into the user's own (a move of the same shapes moments before) stays
    // a step of its own that Cancel can take back. An operation that pushed
    // nothing leaves nothing the dialog may take back.
    bool record(const std::function<bool()>& operation);
    // Undoes the dialog's step, if any.
    void takeBack();
    // Keeps the step in the history as the user's own (OK).
    void keep() { step = nullptr; }

private:
    UndoHistory& history;
    const UndoNode* step = nullptr;
};
