#include "undo/UndoChangeDrawOrder.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

Shape* previousOf(const Shape* s)
{
    return static_cast<Shape*>(s->prev);
}

Shape* nextOf(const Shape* s)
{
    return static_cast<Shape*>(s->next);
}

} // namespace

UndoChangeDrawOrder::UndoChangeDrawOrder(ProjectDocument* document, const QList<Shape*>& given, bool forward,
                                         bool toEnd)
    : document(document), forward(forward), toEnd(toEnd)
{
    // Only shapes of the document's own list move (not a group's children).
    QHash<const Shape*, int> position;
    if (document) {
        int i = 0;
        for (MinNode* n = document->shapes.head; n; n = n->next)
            position.insert(static_cast<Shape*>(n), i++);
    }
    QList<Shape*> candidates;
    for (Shape* s : given) {
        if (s && position.contains(s) && !candidates.contains(s))
            candidates.append(s);
    }
    if (toEnd) {
        for (Shape* s : std::as_const(candidates)) {
            if (forward ? s->next != nullptr : s->prev != nullptr)
                shapes.append(s);
        }
    } else {
        // One step at a time, the shape nearest the end it moves toward goes
        // first: two neighbours given in document order would otherwise swap
        // and swap back. A shape held up by a selected neighbour that cannot
        // move stays too, so the selection keeps its own order.
        std::sort(candidates.begin(), candidates.end(), [&](const Shape* a, const Shape* b) {
            return forward ? position[a] > position[b] : position[a] < position[b];
        });
        QSet<const Shape*> held;
        for (Shape* s : std::as_const(candidates)) {
            const MinNode* neighbour = forward ? s->next : s->prev;
            if (!neighbour || held.contains(static_cast<const Shape*>(neighbour)))
                held.insert(s);
            else
                shapes.append(s);
        }
    }
    previousNeighbours.resize(shapes.size(), nullptr);
    redo();
}

void UndoChangeDrawOrder::moveAfter(Shape* shape, Shape* after) const
{
    document->RemoveShape(shape, false);
    document->InsertShape(shape, false, after);
}

void UndoChangeDrawOrder::redo()
{
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        Shape* s = shapes[i];
        if (toEnd) {
            previousNeighbours[i] = previousOf(s);
            if (forward)
                moveAfter(s, s == document->LastShape() ? previousOf(s) : document->LastShape());
            else
                moveAfter(s, nullptr);
        } else if (forward) {
            if (Shape* next = nextOf(s))
                moveAfter(s, next);
        } else if (Shape* previous = previousOf(s)) {
            moveAfter(s, previousOf(previous));
        }
    }
    sendLaserEvent(LE_ShapesChanged);
}

void UndoChangeDrawOrder::undo()
{
    for (qsizetype i = shapes.size() - 1; i >= 0; --i) {
        Shape* s = shapes[i];
        if (toEnd) {
            moveAfter(s, previousNeighbours[i]);
        } else if (forward) {
            if (Shape* previous = previousOf(s))
                moveAfter(s, previousOf(previous));
        } else if (Shape* next = nextOf(s)) {
            moveAfter(s, next);
        }
    }
    sendLaserEvent(LE_ShapesChanged);
}
