#pragma once

#include "undo/UndoNode.h"

#include <QList>

class ProjectDocument;
class Shape;

// Exchanges top-level shapes one for one in place: the i-th new shape takes
// the i-th old shape's position in the drawing order, its place in the
// selection, among the sources of its virtual array and in its attachment (a
// text or image that followed the old shape follows the new one). Use counts
// are not touched: each new shape must carry the old one's layer. The command
// owns whichever list is out of the document.
class UndoReplaceShapes : public UndoNode
{
public:
    // The lists must have equal length; the old shapes must be top-level shapes of the document.
    UndoReplaceShapes(ProjectDocument* document, const QList<Shape*>& oldShapes, const QList<Shape*>& newShapes,
                      const QString& name);
    ~UndoReplaceShapes() override;

    QString name() const override { return displayName; }
    void undo() override;
    void redo() override;

private:
    void exchange(const QList<Shape*>& from, const QList<Shape*>& to);

    ProjectDocument* document;
    QList<Shape*> oldShapes;
    QList<Shape*> newShapes;
    QString displayName;
    bool oldShapesOut = false;
};
