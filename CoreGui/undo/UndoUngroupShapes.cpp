#include "undo/UndoUngroupShapes.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "shapes/ParametricShape.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoArraySource.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoSelection.h"

#include <cmath>

namespace {

Point2 absoluteScale(const XForm& xf)
{
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    xf.decompose(angle, translation, scale, shear);
    return {std::fabs(scale.x), std::fabs(scale.y)};
}

TextShape* bentText(Shape* s)
{
    auto* t = dynamic_cast<TextShape*>(s);
    return t && t->bendEnabled ? t : nullptr;
}

// A new size needs a new outline, not just new bounds.
void markResized(Shape* s)
{
    s->invalidateOwner();
    s->invalidate();
}

} // namespace

UndoUngroupShapes::UndoUngroupShapes(ProjectDocument* document, const QList<Shape*>& shapes, bool select)
    : document(document), select(select)
{
    for (Shape* s : shapes) {
        if (!s || s->GetType() != ShapeKind::Group || (s->stateFlags & Shape::Locked))
            continue;
        auto* g = static_cast<GroupShape*>(s);
        groups.append({g, nullptr, -1});
        if (Shape* owner = attachmentOwnerOf(g))
            cropOwners.insert(g, owner);
        for (MinNode* n = g->children.head; n; n = n->next) {
            Child c;
            c.shape = static_cast<Shape*>(n);
            c.transform = c.shape->transform;
            c.group = g;
            if (auto* p = dynamic_cast<ParametricShape*>(c.shape)) {
                c.sized = true;
                c.size = p->GetSize();
            }
            if (auto* t = bentText(c.shape)) {
                c.bent = true;
                c.bend = {t->bendPX, t->bendPY};
            }
            c.array = g->arrayUser;
            children.append(c);
        }
    }
    redo();
}

UndoUngroupShapes::~UndoUngroupShapes()
{
    if (!ownsGroups)
        return;
    for (const Group& g : std::as_const(groups))
        delete g.group;
}

void UndoUngroupShapes::redo()
{
    for (Group& g : groups) {
        if (Shape* owner = cropOwners.value(g.group))
            detachShape(document, owner, g.group);
        if (ArrayShape* array = g.group->arrayUser) {
            g.arrayIndex = array->sources.indexOf(g.group);
            array->RemoveSource(g.group, true); // the link stays for undo
        }
        g.previous = static_cast<Shape*>(g.group->prev);
        if (document)
            document->RemoveShape(g.group, false);
    }
    QList<Shape*> freed;
    for (const Child& c : std::as_const(children)) {
        Shape* s = c.shape;
        c.group->RemoveChild(s, false);
        const XForm groupXf = c.group->transform;
        if (s->GetType() == ShapeKind::Text && (s->stateFlags & Shape::HasAttachment)) {
            // A text on a path is placed by its path; only its size follows the group.
            if (auto* p = dynamic_cast<ParametricShape*>(s)) {
                const Point2 k = absoluteScale(groupXf);
                p->SetSize({p->GetSize().x * k.x, p->GetSize().y * k.y});
            }
            markResized(s);
        } else {
            XForm composed = c.transform * groupXf;
            auto* p = dynamic_cast<ParametricShape*>(s);
            if (p && p->AbsorbScale(composed)) {
                // The bend point is in the text's own frame: it grows with the size.
                if (TextShape* t = bentText(s)) {
                    const Point2 k = absoluteScale(groupXf);
                    t->bendPX *= k.x;
                    t->bendPY *= k.y;
                }
            }
            markResized(s);
            s->SetTransform(composed);
        }
        if (c.array)
            c.array->AddSource(s, true, false);
        if (document)
            document->AddShape(s, false);
        if (s->GetType() != ShapeKind::VirtualArray)
            freed.append(s);
    }
    for (const Group& g : std::as_const(groups)) {
        g.group->invalidate();
        if (g.group->arrayUser)
            g.group->arrayUser->AttachSources();
    }
    ownsGroups = true;
    if (select)
        selectForUndo(freed);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoUngroupShapes::undo()
{
    for (const Child& c : std::as_const(children)) {
        Shape* s = c.shape;
        if (document)
            document->RemoveShape(s, false);
        s->SetTransform(c.transform);
        if (c.sized) {
            dynamic_cast<ParametricShape*>(s)->SetSize(c.size);
            markResized(s);
        }
        if (c.bent) {
            auto* t = dynamic_cast<TextShape*>(s);
            t->bendPX = c.bend.x;
            t->bendPY = c.bend.y;
        }
        c.group->AddChild(s, false);
        if (c.array)
            takeArraySource(c.array, s);
    }
    QList<Shape*> restored;
    // Last to first, so that each group finds the neighbour it was taken from.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        Group& g = groups[i];
        g.group->invalidate();
        if (document)
            document->InsertShape(g.group, false, g.previous);
        g.previous = nullptr;
        if (Shape* owner = cropOwners.value(g.group))
            attachShape(document, owner, g.group);
        if (ArrayShape* array = g.group->arrayUser)
            giveArraySource(array, g.group, g.arrayIndex);
        restored.prepend(g.group);
    }
    ownsGroups = false;
    if (select)
        selectForUndo(restored);
    sendLaserEvent(LE_ShapesChanged);
}
