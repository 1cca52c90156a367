#pragma once

#include "undo/UndoNode.h"

class PolygonShape;
class RectShape;

// A value that a handle of the selection tool drags: every mouse move pushes
// a command, and a command folds into the previous one of its kind on the
// same shape, so one undo returns the shape to its state before the drag.
template <typename ShapeT, typename Value, int TypeId>
class UndoDraggedValue : public UndoNode
{
public:
    void undo() override { setValue(oldValue); }
    void redo() override { setValue(newValue); }
    int typeId() const override { return TypeId; }
    bool mergeWith(UndoNode* previous) override
    {
        if (!previous || previous->typeId() != TypeId)
            return false;
        auto* p = static_cast<UndoDraggedValue*>(previous);
        // Another shape's drag is another edit: taking its old value would
        // make undo put that value on this shape.
        if (p->shape != shape)
            return false;
        oldValue = p->oldValue;
        return true;
    }

protected:
    UndoDraggedValue(ShapeT* shape, Value oldValue, Value newValue)
        : shape(shape), oldValue(oldValue), newValue(newValue)
    {
    }
    // Sets the value on the shape and announces it.
    virtual void setValue(Value value) = 0;

    ShapeT* shape;
    Value oldValue;
    Value newValue;
};

class UndoChangePolygonSides : public UndoDraggedValue<PolygonShape, int, UndoType_ChangePolygonSides>
{
public:
    UndoChangePolygonSides(PolygonShape* polygon, int sides);
    QString name() const override { return QStringLiteral("Set polygon sides"); }

protected:
    void setValue(int sides) override;
};

class UndoChangeRectCornerRadius : public UndoDraggedValue<RectShape, float, UndoType_ChangeRectCornerRadius>
{
public:
    UndoChangeRectCornerRadius(RectShape* rect, float radius);
    QString name() const override;

protected:
    void setValue(float radius) override;
};
