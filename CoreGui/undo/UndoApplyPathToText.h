#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm.h"

class ProjectDocument;
class Shape;
class TextShape;

// Lays a text on a path: the text keeps only the offset of its transform and
// follows the path from then on. A path that another text follows is taken
// from that text, and a path this text followed before is let go; undo gives
// both back.
class UndoApplyPathToText : public UndoNode
{
public:
    UndoApplyPathToText(ProjectDocument* document, TextShape* text, Shape* path);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    static void announce();

    ProjectDocument* document;
    TextShape* text;
    Shape* path;
    XForm savedTransform;
    Shape* formerOwner;  // the shape that followed the path before, or none
    Shape* formerPath;   // the shape the text followed before, or none
};
