#pragma once

#include <QHash>
#include <QList>

class CloneObserver;
class Shape;
class ShapeLinkTarget;

// A text laid on a path or an image cropped by an outline: its copy follows
// the copy of its path instead of turning or scaling itself.
bool followsItsPath(const Shape* shape);

// Copies a list of shapes so that links between shapes that belong together
// survive: a text laid on a path and an image cropped by an outline are copied
// with their path, and each copy is pointed at the copy of the path, never at
// the original. Serials of variable texts and barcodes advance in the copies.
class ShapeDuplicator
{
public:
    ShapeDuplicator() = default;
    ShapeDuplicator(const ShapeDuplicator&) = delete;
    ShapeDuplicator& operator=(const ShapeDuplicator&) = delete;

    // Clones the sources into copies (in source order). The list is extended
    // in place by the attached paths the sources need and do not hold.
    void duplicate(QList<Shape*>& sources, int serialStep);
    void duplicateOne(Shape* shape, int serialStep);
    // Points every linked copy at the copy of its path (after duplicate).
    void relinkAttachments();
    // Enters the linked pairs in the document's map (once the copies joined it).
    void registerAttachments();
    // Unlinks the copies from the document's map, empties the link lists and
    // deletes every top-level copy, first taking it out of the document when asked.
    void discard(bool removeFromDocument);

    QList<Shape*> copies; // top-level copies of the last duplicate; owned until handed on
    ShapeLinkTarget* document = nullptr;
    CloneObserver* cloneObserver = nullptr;

private:
    void number(Shape* s);
    void collectCopies(Shape* copy);
    void collectLinks(Shape* source);

    QHash<const Shape*, int> sourceIndex; // source (children included) -> index in allCopies
    QList<Shape*> allCopies;
    QList<Shape*> linkedCopies;     // texts and images attached to a path
    QList<Shape*> linkedPathCopies; // the copy of each one's path
};
