#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class Shape;

// Gives shapes whole new transforms (nesting). Entries past the shorter of
// the two lists are left alone.
class UndoSetShapeTransforms : public UndoNode
{
public:
    // An empty name gives "Set shape positions".
    UndoSetShapeTransforms(const QList<Shape*>& shapes, const QList<XForm>& transforms, const QString& name);

    QString name() const override { return commandName; }
    void undo() override { apply(oldTransforms); }
    void redo() override { apply(newTransforms); }

private:
    void apply(const QList<XForm>& transforms) const;

    QList<Shape*> shapes;
    QList<XForm> newTransforms;
    QList<XForm> oldTransforms;
    QString commandName;
};

// Moves each shape by its own offset (distributing shapes).
class UndoSetShapePositions : public UndoNode
{
public:
    UndoSetShapePositions(const QList<Shape*>& shapes, const QList<Point2>& offsets);

    QString name() const override { return QStringLiteral("Set selection positions"); }
    void undo() override { apply(-1.0f); }
    void redo() override { apply(1.0f); }

private:
    void apply(float sign) const;

    QList<Shape*> shapes;
    QList<Point2> offsets;
};
