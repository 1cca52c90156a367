#include "document/ShapeLinkResolution.h"

#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "device/UserDevice.h"

namespace {

bool usesOtherShapes(ShapeKind kind)
{
    return kind == ShapeKind::Text || kind == ShapeKind::Bitmap;
}

bool isAncestor(const Shape* maybeAncestor, const Shape* shape)
{
    for (const Shape* p = shape->parent; p; p = p->parent) {
        if (p == maybeAncestor)
            return true;
    }
    return false;
}

// Why a text or image must not use target; empty when it may.
QString linkProblem(const Shape* user, Shape* target)
{
    if (target == user)
        return QStringLiteral("itself");
    if (target->attachedOwner && target->attachedOwner != user)
        return QStringLiteral("a shape that another shape uses");
    if (target->stateFlags & Shape::HasAttachment)
        return QStringLiteral("a shape that uses another shape");
    if (isAncestor(target, user) || isAncestor(user, target))
        return QStringLiteral("a group around or inside it");
    if (!target->GetPath())
        return QStringLiteral("a shape without outline");
    return {};
}

void attach(Shape* user, Shape* target)
{
    target->linksChanging();
    user->SetAttachedShape(target);
    target->attachedOwner = user;
    target->stateFlags |= Shape::Attached;
    if (user->GetType() == ShapeKind::Bitmap)
        user->invalidate();
}

void link(Shape* user, Shape* target)
{
    if (!usesOtherShapes(user->GetType()))
        return;
    const QString problem = linkProblem(user, target);
    if (!problem.isEmpty()) {
        ProjectLoadWarnings::add(QStringLiteral("A %1 shape was linked to %2; the link was dropped")
                                     .arg(user->TypeName(), problem));
        return;
    }
    attach(user, target);
}

// Why shape must not be a member of array; empty when it may.
QString sourceProblem(const ArrayShape* array, const Shape* shape)
{
    if (shape->GetType() == ShapeKind::VirtualArray)
        return QStringLiteral("a virtual array");
    if (shape->arrayUser && shape->arrayUser != array)
        return QStringLiteral("a member of another array");
    if (isAncestor(shape, array))
        return QStringLiteral("a group that contains the array");
    // Arrays placing groups that hold arrays could place each other forever.
    if (shape->GetType() == ShapeKind::Group) {
        for (const Shape* s : static_cast<const GroupShape*>(shape)->FlattenChildren()) {
            if (s->GetType() == ShapeKind::VirtualArray)
                return QStringLiteral("a group that contains a virtual array");
        }
    }
    return {};
}

void forEachShape(const MinList& list, const auto& visit)
{
    for (MinNode* n = list.head; n; n = n->next) {
        Shape* s = static_cast<Shape*>(n);
        visit(s);
        if (s->GetType() == ShapeKind::Group)
            forEachShape(static_cast<GroupShape*>(s)->children, visit);
    }
}

} // namespace

void resolveShapeLinks(ProjectDocument& doc)
{
    for (auto it = doc.usedShapeIds.cbegin(); it != doc.usedShapeIds.cend(); ++it) {
        Shape* user = it.key();
        user->stateFlags |= Shape::HasAttachment;
        if (Shape* target = doc.shapesById.value(it.value()))
            link(user, target);
    }
}

void resolveLegacyLinks(ProjectDocument& doc)
{
    // Groups are walked by the document's lists, which have no cycles.
    forEachShape(doc.shapes, [&](Shape* s) {
        if (!(s->stateFlags & Shape::HasAttachment) || doc.shapeIds.contains(s))
            return;
        if (Shape* partner = doc.LinkedShape(s))
            link(s, partner);
    });
}

void resolveArraySources(ProjectDocument& doc)
{
    for (auto it = doc.arrayIds.cbegin(); it != doc.arrayIds.cend(); ++it) {
        if (it.key()->GetType() != ShapeKind::VirtualArray)
            continue;
        auto* array = static_cast<ArrayShape*>(it.key());
        QList<Shape*> members;
        for (Shape* s : doc.arraySources.value(it.value())) {
            const QString problem = sourceProblem(array, s);
            if (problem.isEmpty() && !members.contains(s))
                members.append(s);
            else if (!problem.isEmpty())
                ProjectLoadWarnings::add(
                    QStringLiteral("A %1 shape in a virtual array is %2; it was left out").arg(s->TypeName(), problem));
        }
        if (members.isEmpty())
            continue;
        for (Shape* s : std::as_const(members)) {
            s->linksChanging();
            s->arrayUser = array; // claimed now, so a second array with the same id finds them taken
        }
        array->AddSources(members);
    }
}

void mirrorSharedGeometry(ProjectDocument& doc)
{
    if (!doc.hasFileMirror)
        return;
    const UserDevice* device = currentDevice();
    const float sx = doc.MirrorX != (device && device->MirrorX) ? -1.0f : 1.0f;
    const float sy = doc.MirrorY != (device && device->MirrorY) ? -1.0f : 1.0f;
    if (sx == 1.0f && sy == 1.0f)
        return;
    for (PathShape* path : std::as_const(doc.backupPaths)) {
        QList<PathVert>& verts = path->verts.edit();
        for (PathVert& v : verts) {
            v.vx *= sx, v.c0x *= sx, v.c1x *= sx;
            v.vy *= sy, v.c0y *= sy, v.c1y *= sy;
        }
    }
}

void enableLegacyTabs(ProjectDocument& doc)
{
    forEachShape(doc.shapes, [](Shape* s) {
        CutSetting* setting = s->cutSetting;
        if (!setting || setting->AnyTabsEnabled())
            return;
        const bool manual = s->stateFlags & ((s->stateFlags & Shape::TabsBActive) ? Shape::TabsBManual
                                                                                   : Shape::TabsAManual);
        if (!manual || !s->activeTabs().isEmpty())
            setting->SetTabsEnabled(true);
    });
}
