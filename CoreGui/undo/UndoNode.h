#pragma once

#include "base/MinList.h"

#include <QString>

// Kinds of undo command that the history and the tools tell apart. Plain
// commands (0) take no part in cancelling or merging.
enum UndoTypeId : int {
    UndoType_Plain = 0,
    UndoType_Group = 1,
    UndoType_MoveShapes = 2,
    UndoType_EditVerts = 3,
    UndoType_DeleteShapes = 4,
    UndoType_ChangeTextProperty = 5,
    UndoType_ChangeTextString = 6,
    // 7 is assigned to no command.
    UndoType_ChangeTextBend = 8,
    UndoType_ChangeRectCornerRadius = 9,
    UndoType_ChangePolygonSides = 10,
    UndoType_GenerateTangentCircle = 11,
    UndoType_ChangeWarpPoints = 12,
    UndoType_ChangeDeformPoints = 13,
};

// Base of every undo command. The constructor of a command applies its change;
// the caller then hands it to the UndoHistory, which owns it from then on.
// A command lives in exactly one list at a time (undo list, redo list, a
// group's children or the open-group stack).
class UndoNode : public MinNode
{
public:
    UndoNode() = default;
    ~UndoNode() override = default;
    UndoNode(const UndoNode&) = delete;
    UndoNode& operator=(const UndoNode&) = delete;

    // Display name shown in the Undo and Redo actions and the history dialog.
    virtual QString name() const = 0;
    // Restores the state from before the change.
    virtual void undo() = 0;
    // Applies the change again.
    virtual void redo() = 0;
    virtual int typeId() const { return UndoType_Plain; }
    // Whether undoing or redoing it changes what the project file holds; a
    // selection or a tool's mark does not, so it leaves the project unchanged.
    virtual bool changesDocument() const { return true; }
    // Whether this command and `previous` undo each other, so both can go.
    virtual bool cancelsWith(UndoNode* previous)
    {
        Q_UNUSED(previous);
        return false;
    }
    // Whether this command can take `previous`'s place. A command that answers
    // true has already taken over what its undo needs of `previous`.
    virtual bool mergeWith(UndoNode* previous)
    {
        Q_UNUSED(previous);
        return false;
    }
};
