#include "undo/UndoHistory.h"

#include "base/LaserEvent.h"
#include "undo/UndoGroup.h"
#include "undo/UndoNode.h"

namespace {

UndoNode* asCommand(MinNode* node)
{
    return static_cast<UndoNode*>(node);
}

} // namespace

void UndoHistory::deleteAll(MinList& list)
{
    while (list.head)
        delete list.remove(list.head);
}

UndoGroup* UndoHistory::innermostGroup() const
{
    return static_cast<UndoGroup*>(openGroups.head);
}

MinList& UndoHistory::targetList()
{
    UndoGroup* group = innermostGroup();
    return group ? group->children : undoEntries;
}

void UndoHistory::push(UndoNode* command)
{
    if (!command)
        return;
    clearRedo();
    MinList& target = targetList();
    UndoNode* previous = asCommand(target.head);
    if (previous && command->typeId() != UndoType_Plain && previous->typeId() != UndoType_Plain) {
        if (command->cancelsWith(previous)) {
            command->undo();
            previous->undo();
            delete target.remove(previous);
            delete command;
            sendLaserEvent(LE_Repaint);
            sendLaserEvent(LE_UndoHistoryChanged);
            return;
        }
        if (command->mergeWith(previous))
            delete target.remove(previous);
    }
    target.insertAfter(nullptr, command);
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_UndoHistoryChanged);
}

void UndoHistory::appendToLast(UndoNode* command)
{
    if (!command)
        return;
    if (openGroups.head || !undoEntries.head) {
        push(command);
        return;
    }
    UndoNode* newest = asCommand(undoEntries.head);
    auto* group = newest->typeId() == UndoType_Group ? static_cast<UndoGroup*>(newest) : nullptr;
    if (!group) {
        group = new UndoGroup;
        undoEntries.remove(newest);
        group->setName(newest->name());
        group->addNewest(newest);
        undoEntries.insertAfter(nullptr, group);
    }
    group->addNewest(command);
}

void UndoHistory::beginGroup()
{
    openGroups.insertAfter(nullptr, new UndoGroup);
}

void UndoHistory::setGroupName(const QString& name)
{
    if (UndoGroup* group = innermostGroup())
        group->setName(name);
}

void UndoHistory::endGroup()
{
    auto* group = static_cast<UndoGroup*>(openGroups.remove(openGroups.head));
    if (!group)
        return;
    if (group->children.count < 2) {
        UndoNode* only = asCommand(group->children.remove(group->children.head));
        delete group;
        push(only);
        return;
    }
    if (group->name().isEmpty())
        group->setName(group->newestChild()->name());
    push(group);
}

void UndoHistory::endGroupApart()
{
    auto* group = static_cast<UndoGroup*>(openGroups.remove(openGroups.head));
    if (!group)
        return;
    UndoNode* entry = group;
    if (group->children.count == 0) {
        delete group;
        return;
    }
    if (group->children.count == 1) {
        entry = asCommand(group->children.remove(group->children.head));
        delete group;
    } else if (group->name().isEmpty()) {
        group->setName(group->newestChild()->name());
    }
    clearRedo();
    targetList().insertAfter(nullptr, entry);
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_UndoHistoryChanged);
}

void UndoHistory::combineLastTwo()
{
    if (undoEntries.count < 2)
        return;
    UndoNode* newer = asCommand(undoEntries.remove(undoEntries.head));
    UndoNode* older = asCommand(undoEntries.remove(undoEntries.head));
    if (older->typeId() == UndoType_Group) {
        static_cast<UndoGroup*>(older)->addNewest(newer);
        push(older);
    } else if (newer->typeId() == UndoType_Group) {
        static_cast<UndoGroup*>(newer)->addOldest(older);
        push(newer);
    } else {
        auto* group = new UndoGroup;
        group->setName(older->name());
        group->addOldest(older);
        group->addNewest(newer);
        push(group);
    }
}

void UndoHistory::undo()
{
    UndoNode* entry = asCommand(undoEntries.remove(undoEntries.head));
    if (!entry)
        return;
    entry->undo();
    redoEntries.insertAfter(nullptr, entry);
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_UndoPerformed);
}

void UndoHistory::redo()
{
    UndoNode* entry = asCommand(redoEntries.head);
    if (!entry)
        return;
    entry->redo();
    redoEntries.remove(entry);
    undoEntries.insertAfter(nullptr, entry);
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_UndoPerformed);
}

UndoNode* UndoHistory::newestUndo() const
{
    return asCommand(undoEntries.head);
}

UndoNode* UndoHistory::newestRedo() const
{
    return asCommand(redoEntries.head);
}

QString UndoHistory::undoText() const
{
    const UndoNode* entry = newestUndo();
    return entry ? entry->name() : QString();
}

QString UndoHistory::redoText() const
{
    const UndoNode* entry = newestRedo();
    return entry ? entry->name() : QString();
}

void UndoHistory::clear()
{
    deleteAll(undoEntries);
    deleteAll(redoEntries);
}

void UndoHistory::clearRedo()
{
    deleteAll(redoEntries);
}

bool UndoHistory::removeTopOfType(int typeId)
{
    for (MinList* list : {&undoEntries, &redoEntries}) {
        UndoNode* entry = asCommand(list->head);
        if (entry && entry->typeId() == typeId) {
            delete list->remove(entry);
            return true;
        }
    }
    return false;
}
