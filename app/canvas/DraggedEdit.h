#pragma once

#include <functional>

class UndoHistory;
class UndoNode;

// The one undo command of a drag that is still going on. Every mouse move
// takes back the previous step and applies the whole change from the start
// again, so the drag ends as exactly one history entry whose values are
// those of the final position, not a sum of rounded steps. It enters the
// history on commit; cancel leaves the document as it was.
class DraggedEdit
{
public:
    DraggedEdit() = default;
    ~DraggedEdit() { cancel(); }
    DraggedEdit(const DraggedEdit&) = delete;
    DraggedEdit& operator=(const DraggedEdit&) = delete;

    // Undoes the pending command, then makes (and so applies) the next one;
    // `make` may return null for "no change".
    void replace(const std::function<UndoNode*()>& make);
    // Hands the pending command to the project's history.
    void commit(UndoHistory& history);
    void cancel();
    bool active() const { return pending != nullptr; }
    // The pending command, for a change in place that is cheaper than making it again.
    UndoNode* command() const { return pending; }

private:
    void dropPending();

    UndoNode* pending = nullptr;
};
