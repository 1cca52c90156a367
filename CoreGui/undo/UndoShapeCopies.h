#pragma once

#include "shapes/ShapeDuplicator.h"
#include "document/DocumentLinks.h"
#include "undo/UndoNode.h"

#include <QList>

class ProjectDocument;
class Shape;

// What the paste and duplicate commands share: copies of shapes made once by
// a duplicator bound to the current document, with the attachments among the
// copies pointed at the copies; the copies go into the document (with use
// counts and their link-map pairs) and come out again. While they are out the
// command owns them.
class UndoShapeCopies : public UndoNode
{
public:
    ~UndoShapeCopies() override;

    const QList<Shape*>& copies() const { return duplicator.copies; }

protected:
    // Copies the shapes (a text's or image's attached shape comes along) and
    // makes the copies unlocked. The copies are not yet in the document.
    UndoShapeCopies(ProjectDocument* document, const QList<Shape*>& shapes);
    // Appends the copies with use counts and registers their attachments.
    void addCopies();
    // Unregisters the attachments and takes the copies out with use counts.
    void removeCopies();

    ProjectDocument* document;
    DocumentLinks links;
    ShapeDuplicator duplicator;
    bool ownsCopies = true;
};
