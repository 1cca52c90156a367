#pragma once

#include "geometry/Rect2.h"

#include <QList>

class Shape;
struct XForm;

// An array of shapes with a mode: a selection list marks its members selected
// and never deletes them; an owning list deletes the shapes it drops.
class ShapeList
{
public:
    enum Mode : qint32 { Selection = 0, Owning = 1 };

    explicit ShapeList(qint32 mode = Selection) : mode(mode) {}
    ~ShapeList() { clear(); }
    // A copy would delete an owning list's shapes twice.
    ShapeList(const ShapeList&) = delete;
    ShapeList& operator=(const ShapeList&) = delete;

    // False for null or a member already in the list.
    bool add(Shape* shape);
    // Inserts and selects (used on selection lists); false outside 0..size.
    bool insert(qsizetype index, Shape* shape);
    // Deletes the shape in an owning list, deselects it otherwise.
    bool remove(Shape* shape);
    // Deselects and drops the entry without deleting, in either mode.
    bool removeAt(qsizetype index);
    // Deletes (owning) or deselects every member, then empties the list.
    void clear();
    // clear(), then adds every non-null shape of the list once (repeats are
    // skipped, so an owning list never holds a shape twice).
    void assign(const QList<Shape*>& list);
    bool contains(const Shape* shape) const { return shapes.contains(shape); }
    // The new shape takes the old one's place and its selection; nothing is
    // deleted. Nothing happens when the old shape is not a member.
    void replace(Shape* oldShape, Shape* newShape);
    // Each member's output bounds grown into acc (frames not required).
    void addOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag) const;
    // Each member, followed by its virtual array when that is not listed yet,
    // so that an array is rendered with its sources. Nothing is owned.
    QList<Shape*> withArrays() const;

    qsizetype size() const { return shapes.size(); }
    bool isEmpty() const { return shapes.isEmpty(); }
    Shape* at(qsizetype i) const { return shapes.at(i); }

    QList<Shape*> shapes; // never null
    qint32 mode;
};

// The union of the bounds of the non-null shapes; (0, 0, 0, 0) for none.
Rect2 shapeListBounds(const QList<Shape*>& shapes);
// Appends every shape of source to target, groups replaced by their children
// recursively (an empty group adds nothing). Nothing is owned.
void collectShapesFlattened(QList<Shape*>& target, const QList<Shape*>& source);
