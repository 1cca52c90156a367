#include "shapes/ShapeDuplicator.h"

#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/ShapeLinkTarget.h"

namespace {

// The attached path of a text or image, when it has one.
Shape* attachedPathOf(const Shape* s)
{
    return (s->stateFlags & Shape::HasAttachment) ? s->AttachedShape() : nullptr;
}

bool insideAny(const QList<Shape*>& list, const Shape* shape)
{
    for (const Shape* s : list) {
        if (s == shape)
            return true;
        if (s->GetType() == ShapeKind::Group && static_cast<const GroupShape*>(s)->ContainsDescendant(shape))
            return true;
    }
    return false;
}

void completeSources(QList<Shape*>& sources, Shape* s)
{
    if (s->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
            completeSources(sources, static_cast<Shape*>(c));
        return;
    }
    Shape* path = attachedPathOf(s);
    if (path && !insideAny(sources, path))
        sources.append(path);
}

} // namespace

bool followsItsPath(const Shape* shape)
{
    const ShapeKind k = shape->GetType();
    return (k == ShapeKind::Text || k == ShapeKind::Bitmap) && (shape->stateFlags & Shape::HasAttachment);
}

void ShapeDuplicator::duplicate(QList<Shape*>& sources, int serialStep)
{
    // Indexed: appended paths are visited too (they have none of their own).
    for (qsizetype i = 0; i < sources.size(); ++i)
        completeSources(sources, sources[i]);
    copies.clear();
    sourceIndex.clear();
    allCopies.clear();
    for (Shape* s : std::as_const(sources))
        number(s);
    for (Shape* s : std::as_const(sources)) {
        Shape* copy = s->Clone(cloneObserver);
        copies.append(copy);
        collectCopies(copy);
        if (serialStep != 0)
            copy->AdvanceSerials(serialStep);
        if (document && copy->GetType() == ShapeKind::Path) {
            document->registerPathGeometry(static_cast<PathShape*>(s));
            document->registerPathGeometry(static_cast<PathShape*>(copy));
        }
    }
    for (Shape* s : std::as_const(sources))
        collectLinks(s);
}

void ShapeDuplicator::duplicateOne(Shape* shape, int serialStep)
{
    QList<Shape*> one{shape};
    duplicate(one, serialStep);
}

// Children before their group, so that a copy's index matches its source's.
void ShapeDuplicator::number(Shape* s)
{
    if (s->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
            number(static_cast<Shape*>(c));
    }
    sourceIndex.insert(s, int(sourceIndex.size()));
}

void ShapeDuplicator::collectCopies(Shape* copy)
{
    if (copy->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(copy)->children.head; c; c = c->next)
            collectCopies(static_cast<Shape*>(c));
    }
    allCopies.append(copy);
}

void ShapeDuplicator::collectLinks(Shape* source)
{
    if (source->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(source)->children.head; c; c = c->next)
            collectLinks(static_cast<Shape*>(c));
        return;
    }
    Shape* path = attachedPathOf(source);
    const int own = sourceIndex.value(source, -1);
    const int pathIndex = path ? sourceIndex.value(path, -1) : -1;
    if (own < 0 || pathIndex < 0)
        return;
    linkedCopies.append(allCopies[own]);
    linkedPathCopies.append(allCopies[pathIndex]);
}

void ShapeDuplicator::relinkAttachments()
{
    for (qsizetype i = 0; i < linkedCopies.size(); ++i) {
        Shape* c = linkedCopies[i];
        Shape* p = linkedPathCopies[i];
        p->linksChanging();
        c->SetAttachedShape(p);
        c->stateFlags |= Shape::HasAttachment;
        p->stateFlags |= Shape::Attached;
        p->attachedOwner = c;
        p->invalidate();
        c->invalidate();
    }
}

void ShapeDuplicator::registerAttachments()
{
    if (!document)
        return;
    for (qsizetype i = 0; i < linkedCopies.size(); ++i)
        document->linkAttachedPair(linkedCopies[i], linkedPathCopies[i]);
}

void ShapeDuplicator::discard(bool removeFromDocument)
{
    if (document) {
        for (Shape* c : std::as_const(linkedCopies))
            document->unlinkShapeTree(c);
    }
    linkedCopies.clear();
    linkedPathCopies.clear();
    for (Shape* c : std::as_const(copies)) {
        if (removeFromDocument && document)
            document->removeShape(c);
        delete c;
    }
    copies.clear();
    allCopies.clear();
    sourceIndex.clear();
}
