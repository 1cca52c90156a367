#pragma once

#include "undo/UndoNode.h"

#include <QList>

class ArrayShape;
class CutSetting;
class PathShape;
class ProjectDocument;
class Shape;

// Replaces a shape by plain paths of its outline, one per connected piece,
// standing where the shape stood. Variable text is converted as it is shown
// now. A text's own path stays as a shape of its own; a text that followed the
// shape follows the new path when there is exactly one; the shape's place
// among an array's sources and in the selection passes to the new paths.
// Shapes without an outline (groups, arrays) and shapes inside a group are
// left alone: the command then changes nothing (see changed()).
class UndoConvertToPath : public UndoNode
{
public:
    UndoConvertToPath(ProjectDocument* document, Shape* source);
    ~UndoConvertToPath() override;

    QString name() const override { return QStringLiteral("Convert to Path"); }
    void undo() override;
    void redo() override;

    bool changed() const { return !paths.isEmpty(); }
    const QList<PathShape*>& newPaths() const { return paths; }

private:
    void makePaths();
    void handOverOwner();
    void takeBackOwner();

    ProjectDocument* document;
    Shape* source;
    CutSetting* layer;
    Shape* previous = nullptr;
    Shape* attachedPath; // the path a converted text followed
    Shape* owner;        // the text or image the converted shape belonged to
    ArrayShape* array = nullptr;
    qsizetype arrayIndex = -1;
    qsizetype selectionIndex = -1;
    bool ownsSource = false;
    bool ownsPaths = true;
    QList<PathShape*> paths;
};
