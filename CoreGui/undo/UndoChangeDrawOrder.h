#pragma once

#include "undo/UndoNode.h"

#include <QList>

class ProjectDocument;
class Shape;

// Moves top-level shapes in the drawing order: one place or to the end,
// forward (toward the end of the document's list, drawn last) or back. Only
// shapes that can move in that direction are kept. Use counts do not change.
class UndoChangeDrawOrder : public UndoNode
{
public:
    UndoChangeDrawOrder(ProjectDocument* document, const QList<Shape*>& shapes, bool forward, bool toEnd);

    QString name() const override
    {
        return forward ? QStringLiteral("Move selection forward") : QStringLiteral("Move selection back");
    }
    void undo() override;
    void redo() override;

    const QList<Shape*>& movedShapes() const { return shapes; }

private:
    void moveAfter(Shape* shape, Shape* after) const;

    ProjectDocument* document;
    bool forward;
    bool toEnd;
    QList<Shape*> shapes;
    QList<Shape*> previousNeighbours; // with toEnd: what stood before each
};
