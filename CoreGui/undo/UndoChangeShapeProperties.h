#pragma once

#include "undo/UndoNode.h"

#include <QList>

class Shape;

// One value of the shape-properties editor, by row (Shape::PropertyInfo). A
// group passes the value on to every shape inside it (nested groups too),
// and undo gives each its own old value back.
class UndoChangeShapeProperties : public UndoNode
{
public:
    // How the row's value is set and read: whole numbers and flags through
    // the integer operations, anything else as a float.
    enum ValueType { IntValue = 0, FlagValue = 1, FloatValue = 2 };

    // The value is converted to the row's type (a double holds either exactly).
    // Without notify the caller announces the change (one refresh for many).
    UndoChangeShapeProperties(Shape* shape, int row, int valueType, double newValue, bool notify);

    QString name() const override { return QStringLiteral("Edit Value"); }
    void undo() override;
    void redo() override;

private:
    void record(Shape* shape);
    double valueOf(const Shape* shape) const;
    void set(Shape* shape, double value) const;
    void announce() const;

    QList<Shape*> shapes;
    QList<double> oldValues;
    int row;
    bool notify;
    int valueType;
    double newValue;
};
