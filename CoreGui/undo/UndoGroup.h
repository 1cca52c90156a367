#pragma once

#include "undo/UndoNode.h"

// An undo command made of child commands, undone and redone as one step.
// Children are owned; the newest child is at the head of the list.
class UndoGroup : public UndoNode
{
public:
    UndoGroup() = default;

    QString name() const override { return groupName; }
    void setName(const QString& name) { groupName = name; }
    // Newest child first.
    void undo() override;
    // Oldest child first.
    void redo() override;
    int typeId() const override { return UndoType_Group; }
    // When any child changes it.
    bool changesDocument() const override;

    // Makes the command the newest child.
    void addNewest(UndoNode* command) { children.insertAfter(nullptr, command); }
    // Makes the command the oldest child.
    void addOldest(UndoNode* command) { children.insertAfter(children.tail, command); }
    UndoNode* newestChild() const { return static_cast<UndoNode*>(children.head); }

    MinList children{true};

private:
    QString groupName;
};
