#include "shapes/ShapeList.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"

#include <QSet>

namespace {

void select(Shape* s, bool on)
{
    s->stateFlags = on ? quint8(s->stateFlags | Shape::Selected) : quint8(s->stateFlags & ~Shape::Selected);
}

} // namespace

bool ShapeList::add(Shape* shape)
{
    if (!shape || shapes.contains(shape))
        return false;
    shapes.append(shape);
    if (mode == Selection)
        select(shape, true);
    return true;
}

bool ShapeList::insert(qsizetype index, Shape* shape)
{
    if (!shape || index < 0 || index > shapes.size())
        return false;
    shapes.insert(index, shape);
    select(shape, true);
    return true;
}

bool ShapeList::remove(Shape* shape)
{
    const qsizetype i = shapes.indexOf(shape);
    if (i < 0)
        return false;
    shapes.removeAt(i);
    if (mode == Owning)
        delete shape;
    else
        select(shape, false);
    return true;
}

bool ShapeList::removeAt(qsizetype index)
{
    if (index < 0 || index >= shapes.size())
        return false;
    select(shapes.takeAt(index), false);
    return true;
}

void ShapeList::clear()
{
    // Taken out first so that a destructor that looks at this list sees it empty.
    const QList<Shape*> members = std::exchange(shapes, {});
    for (Shape* s : members) {
        if (mode == Owning)
            delete s;
        else
            select(s, false);
    }
    shapes.reserve(members.capacity());
}

// Repeats are found in a set, not by searching the list: a selection of
// every shape of a large drawing is assigned at once.
void ShapeList::assign(const QList<Shape*>& list)
{
    clear();
    QSet<const Shape*> seen;
    seen.reserve(list.size());
    shapes.reserve(list.size());
    for (Shape* s : list) {
        if (!s)
            continue;
        const qsizetype before = seen.size();
        seen.insert(s);
        if (seen.size() == before)
            continue; // a repeat
        shapes.append(s);
        if (mode == Selection)
            select(s, true);
    }
}

void ShapeList::replace(Shape* oldShape, Shape* newShape)
{
    const qsizetype i = shapes.indexOf(oldShape);
    if (i < 0 || !newShape)
        return;
    shapes[i] = newShape;
    select(oldShape, false);
    select(newShape, true);
}

void ShapeList::addOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag) const
{
    for (Shape* s : shapes)
        s->AddOutputBounds(extra, acc, started, ignoreOutputFlag, false);
}

QList<Shape*> ShapeList::withArrays() const
{
    QList<Shape*> out;
    for (Shape* s : shapes) {
        out.append(s);
        if (s->arrayUser && !out.contains(s->arrayUser))
            out.append(s->arrayUser);
    }
    return out;
}

Rect2 shapeListBounds(const QList<Shape*>& shapes)
{
    Rect2 r;
    bool first = true;
    for (Shape* s : shapes) {
        if (!s)
            continue;
        if (first)
            r = s->Bounds();
        else
            r.unite(s->Bounds());
        first = false;
    }
    return r;
}

void collectShapesFlattened(QList<Shape*>& target, const QList<Shape*>& source)
{
    for (Shape* s : source) {
        if (s->GetType() == ShapeKind::Group)
            target.append(static_cast<GroupShape*>(s)->FlattenChildren());
        else
            target.append(s);
    }
}
