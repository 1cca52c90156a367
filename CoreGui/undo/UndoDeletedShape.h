#pragma once

#include <QList>

#include <functional>

class ArrayShape;
class GroupShape;
class ProjectDocument;
class Shape;

// What the delete commands remember of one deleted shape so that undo can put
// it back with every link: its place (parent group and preceding node), its
// attachment partners, its virtual array (or, for an array, its sources) and
// its selection mark. A record of a shape inside a deleted group (descendant)
// only undoes and restores the links; the shape moves with its group.
struct UndoDeletedShape {
    // Takes the links the shape has now. A descendant record is never selected.
    static UndoDeletedShape make(Shape* shape, bool descendant);
    // Records for every descendant of a group that is linked to something
    // (attachment, virtual array), deepest last; none for other kinds.
    static QList<UndoDeletedShape> linkedDescendants(Shape* shape);

    // Steps before the shape itself is taken out: the owner and the attached
    // shape let go, the shape leaves its array (an array left without sources
    // leaves the document, unless isDeleted says the command deletes it
    // itself), or an array lets go of its sources.
    void releaseLinks(ProjectDocument* document, const std::function<bool(Shape*)>& isDeleted);
    // The reverse, once the shape is back: the array returns to the document,
    // the attachments and the array membership are made again.
    void restoreLinks(ProjectDocument* document);

    GroupShape* parent = nullptr; // the group that held the shape (list form)
    Shape* previous = nullptr;    // preceding node or sibling when it was taken out
    Shape* shape = nullptr;
    Shape* owner = nullptr;    // the text or image the shape is attached to
    Shape* attached = nullptr; // the shape's own attached path or crop shape
    ArrayShape* array = nullptr;
    qsizetype arrayIndex = -1; // the shape's place among the array's sources when taken out
    bool arrayRemoved = false;
    Shape* arrayPrevious = nullptr;
    bool selected = false;
    bool descendant = false;
    QList<Shape*> sources; // of a virtual array
};
