#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"

class TextShape;

// Sets or clears the bend of a text and its bend point. A drag of the bend
// handle pushes one command per step; consecutive ones on the same text merge
// into one entry that undoes to the bend from before the drag.
class UndoChangeTextBend : public UndoNode
{
public:
    UndoChangeTextBend(TextShape* text, bool bend, const Point2& point);

    QString name() const override;
    void undo() override { apply(oldBend, oldPoint); }
    void redo() override { apply(newBend, newPoint); }
    int typeId() const override { return UndoType_ChangeTextBend; }
    bool mergeWith(UndoNode* previous) override;

private:
    void apply(bool bend, const Point2& point);

    TextShape* text;
    bool oldBend;
    bool newBend;
    Point2 oldPoint;
    Point2 newPoint;
};
