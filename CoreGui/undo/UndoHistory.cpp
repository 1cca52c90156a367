#include "undo/UndoHistory.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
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
        deleteEntry(list, asCommand(list.head));
}

void UndoHistory::deleteEntry(MinList& list, UndoNode* entry)
{
    if (entry == savedEntry)
        forgetSavedPoint();
    delete list.remove(entry);
}

void UndoHistory::forgetSavedPoint()
{
    savedEntry = nullptr;
    savedPointKnown = false;
}

void UndoHistory::setDocumentSource(std::function<ProjectDocument*()> source)
{
    documentSource = std::move(source);
}

ProjectDocument* UndoHistory::document() const
{
    return documentSource ? documentSource() : currentDocument();
}

void UndoHistory::markSaved()
{
    savedEntry = newestUndo();
    savedPointKnown = !openGroupsChangeDocument();
    if (ProjectDocument* project = document())
        project->markSaved();
}

bool UndoHistory::openGroupsChangeDocument() const
{
    for (MinNode* n = openGroups.head; n; n = n->next)
        if (asCommand(n)->changesDocument())
            return true;
    return false;
}

bool UndoHistory::atSavedPoint() const
{
    if (!savedPointKnown || openGroupsChangeDocument())
        return false;
    // Below: every entry undone on the way must leave the document alone.
    for (MinNode* n = undoEntries.head;; n = n->next) {
        if (n == savedEntry)
            return true;
        if (!n || asCommand(n)->changesDocument())
            break;
    }
    // Ahead: every entry redone on the way, the saved one included.
    if (!savedEntry)
        return false;
    for (MinNode* n = redoEntries.head; n; n = n->next) {
        if (asCommand(n)->changesDocument())
            return false;
        if (n == savedEntry)
            return true;
    }
    return false;
}

void UndoHistory::followPush(const UndoNode* command)
{
    ProjectDocument* project = document();
    if (project && command->changesDocument())
        project->modified = true;
}

void UndoHistory::followStep(const UndoNode* entry)
{
    ProjectDocument* project = document();
    if (!project)
        return;
    if (atSavedPoint() && !project->changedOutsideHistory())
        project->modified = false;
    else if (entry && entry->changesDocument())
        project->modified = true;
}

void UndoHistory::newestEntryAmended()
{
    if (UndoNode* newest = newestUndo(); newest && newest == savedEntry)
        forgetSavedPoint();
    if (ProjectDocument* project = document())
        project->modified = true;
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
            deleteEntry(target, previous);
            delete command;
            // Both gone: the document may stand where it was saved again.
            followStep(nullptr);
            sendLaserEvent(LE_Repaint);
            sendLaserEvent(LE_UndoHistoryChanged);
            return;
        }
        if (command->mergeWith(previous))
            deleteEntry(target, previous);
    }
    target.insertAfter(nullptr, command);
    followPush(command);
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
    // The saved step now holds more than was saved.
    if (newest == savedEntry)
        forgetSavedPoint();
    followPush(command);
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
    followPush(entry);
    sendLaserEvent(LE_Repaint);
    sendLaserEvent(LE_UndoHistoryChanged);
}

void UndoHistory::combineLastTwo()
{
    if (undoEntries.count < 2)
        return;
    UndoNode* newer = asCommand(undoEntries.remove(undoEntries.head));
    UndoNode* older = asCommand(undoEntries.remove(undoEntries.head));
    // Saved after both, the saved point is the combined entry; saved
    // between them, it can no longer be reached.
    const bool savedAfterBoth = savedPointKnown && savedEntry == newer;
    if (savedPointKnown && savedEntry == older)
        forgetSavedPoint();
    UndoNode* combined = nullptr;
    if (older->typeId() == UndoType_Group) {
        static_cast<UndoGroup*>(older)->addNewest(newer);
        combined = older;
    } else if (newer->typeId() == UndoType_Group) {
        static_cast<UndoGroup*>(newer)->addOldest(older);
        combined = newer;
    } else {
        auto* group = new UndoGroup;
        group->setName(older->name());
        group->addOldest(older);
        group->addNewest(newer);
        combined = group;
    }
    push(combined);
    if (savedAfterBoth) {
        savedEntry = combined;
        followStep(nullptr);
    }
}

void UndoHistory::undo()
{
    UndoNode* entry = asCommand(undoEntries.remove(undoEntries.head));
    if (!entry)
        return;
    entry->undo();
    redoEntries.insertAfter(nullptr, entry);
    followStep(entry);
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
    followStep(entry);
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
    forgetSavedPoint();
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
            deleteEntry(*list, entry);
            return true;
        }
    }
    return false;
}
