#include "document/ProjectDocument.h"

#include "shapes/ArrayShape.h"
#include "shapes/BarCodeShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectFile.h"
#include "shapes/Shape.h"
#include "document/ShapeLinkResolution.h"
#include "shapes/text/TextShape.h"
#include "render/ThumbnailRenderer.h"
#include "device/UserDevice.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDebug>

#include <algorithm>

namespace {

Shape* asShape(MinNode* node)
{
    return static_cast<Shape*>(node);
}

bool isGroup(const Shape* shape)
{
    return shape->GetType() == ShapeKind::Group;
}

// The children of a group; none for every other kind.
const MinList* childrenOf(const Shape* shape)
{
    return isGroup(shape) ? &static_cast<const GroupShape*>(shape)->children : nullptr;
}

template <typename Visit>
void forEachDepthFirst(const MinList& list, Visit visit)
{
    for (MinNode* n = list.head; n; n = n->next) {
        Shape* shape = asShape(n);
        visit(shape);
        if (const MinList* children = childrenOf(shape))
            forEachDepthFirst(*children, visit);
    }
}

bool hasOutline(Shape* shape)
{
    return !isGroup(shape) && shape->GetPath() != nullptr;
}

bool isLinked(const Shape* shape)
{
    return shape->stateFlags & (Shape::Attached | Shape::HasAttachment);
}

// A text or barcode that fills itself from variable data.
bool isVariable(const Shape* shape)
{
    if (const auto* text = dynamic_cast<const TextShape*>(shape))
        return text->evalMode != 0;
    if (const auto* code = dynamic_cast<const BarCodeShape*>(shape))
        return code->textEval != 0;
    return false;
}

// A visible (or any, with includeHidden) shape whose filled outline holds
// the point at a priority above `priority`.
bool fillHolds(Shape* shape, const Point2& point, qint32 priority, bool includeHidden)
{
    return (includeHidden || !shape->IsLayerHidden()) && shape->Bounds().contains(point) && shape->cutSetting
        && shape->cutSetting->HasFill() && shape->CutPriority() > priority && shape->IsClosed()
        && shape->ContainsPoint(point);
}

} // namespace

// A new document counts as written by this program (see projectFileAppVersion).
ProjectDocument::ProjectDocument() : AppVersion(projectFileAppVersion()) {}

ProjectDocument::~ProjectDocument()
{
    if (currentImageDocument() == this)
        setCurrentImageDocument(nullptr);
    while (shapes.head)
        delete shapes.remove(shapes.head);
    primPool.clear();
    vertPool.clear();
    if (currentDocument() == this)
        setCurrentDocument(nullptr);
}

void ProjectDocument::markChanged(Shape* shape)
{
    modified = true;
    if (shape->cutSetting)
        shape->cutSetting->changed = true;
}

void ProjectDocument::markChanged()
{
    modified = true;
    editedOutsideHistory = true;
}

void ProjectDocument::markSaved()
{
    modified = false;
    editedOutsideHistory = false;
}

void ProjectDocument::topLevelChanged()
{
    // The clock's nanoseconds: later than any value of a document that was at this address before.
    topLevelVersion = std::max(topLevelVersion + 1, quint64(QDeadlineTimer::current().deadlineNSecs()));
}

void ProjectDocument::AddShape(Shape* shape, bool addReferences)
{
    InsertShape(shape, addReferences, asShape(shapes.tail));
}

void ProjectDocument::InsertShape(Shape* shape, bool addReferences, Shape* after)
{
    if (!shape)
        return;
    // Linking a shape that is already in a list, or after a shape of another
    // list, would corrupt both lists.
    if (shape->next || shape->prev || shapes.head == shape || (after && !topLevel.contains(after))) {
        qWarning() << "ProjectDocument: shape not inserted, it is already in a list or the position is not in the document";
        return;
    }
    shapes.insertAfter(after, shape);
    topLevel.insert(shape);
    topLevelChanged();
    if (addReferences)
        shape->AddCutRef(1);
    markChanged(shape);
}

CutSetting* ProjectDocument::RemoveShape(Shape* shape, bool takeReferences)
{
    if (!shape || !topLevel.contains(shape)) {
        qWarning() << "ProjectDocument: shape to remove is not in the document";
        return nullptr;
    }
    shapes.remove(shape);
    topLevel.remove(shape);
    topLevelChanged();
    if (takeReferences)
        shape->AddCutRef(-1);
    markChanged(shape);
    return shape->cutSetting;
}

int ProjectDocument::ShapeCount() const
{
    int count = 0;
    forEachDepthFirst(shapes, [&](Shape*) { ++count; });
    return count;
}

bool ProjectDocument::IsPristine() const
{
    return ShapeCount() == 0 && !modified && fileName.isEmpty();
}

Shape* ProjectDocument::FirstShape() const
{
    return asShape(shapes.head);
}

Shape* ProjectDocument::LastShape() const
{
    return asShape(shapes.tail);
}

bool ProjectDocument::ContainsShape(const Shape* shape) const
{
    return shape && topLevel.contains(shape);
}

QList<Shape*> ProjectDocument::AllShapes(bool includeGroups) const
{
    QList<Shape*> out;
    forEachDepthFirst(shapes, [&](Shape* s) {
        if (includeGroups || !isGroup(s))
            out.append(s);
    });
    return out;
}

QList<Shape*> ProjectDocument::ShapesOnLayer(const LayerRecord* layer) const
{
    QList<Shape*> out;
    forEachDepthFirst(shapes, [&](Shape* s) {
        if (hasOutline(s) && s->LayerRecord() == layer)
            out.append(s);
    });
    return out;
}

template <typename Match>
QList<Shape*> ProjectDocument::shapesForDeletion(Match onLayer, QList<Shape*>* insideGroups) const
{
    QList<Shape*> out;
    auto take = [&](Shape* s) {
        out.append(s);
        if (insideGroups && s->parent)
            insideGroups->append(s);
    };
    auto walk = [&](const MinList& list, auto& self) -> void {
        for (MinNode* n = list.head; n; n = n->next) {
            Shape* s = asShape(n);
            if (const MinList* children = childrenOf(s)) {
                int outlined = 0;
                bool allOnLayer = true;
                forEachDepthFirst(*children, [&](Shape* d) {
                    if (hasOutline(d)) {
                        ++outlined;
                        allOnLayer = allOnLayer && onLayer(d);
                    }
                });
                if (outlined > 0 && allOnLayer)
                    take(s);
                else
                    self(*children, self);
            } else if (hasOutline(s) && onLayer(s)) {
                take(s);
            }
        }
    };
    walk(shapes, walk);
    return out;
}

QList<Shape*> ProjectDocument::ShapesForLayerDeletion(const LayerRecord* layer, QList<Shape*>* insideGroups) const
{
    return shapesForDeletion([layer](Shape* s) { return s->LayerRecord() == layer; }, insideGroups);
}

QList<Shape*> ProjectDocument::ShapesForCutSetting(const CutSetting* setting, QList<Shape*>* insideGroups) const
{
    return shapesForDeletion([setting](Shape* s) { return s->cutSetting == setting; }, insideGroups);
}

void ProjectDocument::MarkLayerShapesDirty(const LayerRecord* layer) const
{
    for (Shape* s : ShapesOnLayer(layer))
        s->MarkDirty();
}

bool ProjectDocument::HasActiveVariableShapes() const
{
    bool found = false;
    forEachDepthFirst(shapes, [&](Shape* s) {
        found = found || (isVariable(s) && s->cutSetting && s->cutSetting->doOutput);
    });
    return found;
}

void ProjectDocument::UpdateVariableShapes()
{
    forEachDepthFirst(shapes, [](Shape* s) {
        if (isVariable(s)) {
            s->invalidateOwner();
            s->invalidate();
        }
    });
}

void ProjectDocument::UpdateThumbnail()
{
    Thumbnail.clear();
    QList<Shape*> topLevel;
    for (MinNode* n = shapes.head; n; n = n->next)
        topLevel.append(asShape(n));
    ThumbnailRenderer renderer;
    renderer.setSize(256, 256);
    renderer.setShapes(topLevel);
    renderer.render(true, true);
    QBuffer png(&Thumbnail);
    png.open(QIODevice::WriteOnly);
    renderer.image.save(&png, "PNG");
}

template <typename Test>
bool ProjectDocument::collectTopLevel(QList<Shape*>& out, bool includeHidden, Test test) const
{
    for (MinNode* n = shapes.head; n; n = n->next) {
        Shape* s = asShape(n);
        if ((includeHidden || !s->IsLayerHidden()) && test(s))
            out.append(s);
    }
    return !out.isEmpty();
}

bool ProjectDocument::ShapesInsideRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const
{
    return collectTopLevel(out, includeHidden, [&](Shape* s) { return rect.contains(s->Bounds()); });
}

bool ProjectDocument::ShapesTouchingRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const
{
    return collectTopLevel(out, includeHidden, [&](Shape* s) {
        return rect.intersects(s->Bounds()) && s->IntersectsRect(rect, includeHidden);
    });
}

bool ProjectDocument::ShapesInOrTouchingRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const
{
    return collectTopLevel(out, includeHidden, [&](Shape* s) {
        return rect.contains(s->Bounds())
            || (rect.intersects(s->Bounds()) && s->IntersectsRect(rect, includeHidden));
    });
}

bool ProjectDocument::ShapesAtPoint(const Point2& point, float tolerance, QList<Shape*>& out, bool includeHidden,
                                    bool firstOnly) const
{
    for (MinNode* n = shapes.tail; n; n = n->prev) {
        Shape* s = asShape(n);
        if (!includeHidden && s->IsLayerHidden())
            continue;
        Shape* hit = nullptr;
        if (!s->HitTest(point, tolerance, &hit, includeHidden))
            continue;
        out.append(s);
        if (firstOnly)
            return true;
    }
    return !out.isEmpty();
}

Shape* ProjectDocument::TopFilledShapeAt(const Point2& point, qint32& priority, bool includeHidden) const
{
    Shape* result = nullptr;
    for (MinNode* n = shapes.head; n; n = n->next) {
        Shape* s = asShape(n);
        if (s->GetType() == ShapeKind::VirtualArray || (!includeHidden && s->IsLayerHidden())
            || !s->Bounds().contains(point))
            continue;
        if (const MinList* children = childrenOf(s)) {
            forEachDepthFirst(*children, [&](Shape* d) {
                if (!isGroup(d) && fillHolds(d, point, priority, includeHidden)) {
                    priority = d->CutPriority();
                    result = s;
                }
            });
        } else if (fillHolds(s, point, priority, includeHidden)) {
            priority = s->CutPriority();
            result = s;
        }
    }
    return result;
}

void ProjectDocument::linkReplacedShapes(Shape* a, Shape* b)
{
    linkMap.insert(a, b);
    linkMap.insert(b, a);
}

Shape* ProjectDocument::LinkedShape(Shape* shape) const
{
    return linkMap.value(shape, nullptr);
}

void ProjectDocument::UnlinkShape(Shape* shape)
{
    Shape* partner = LinkedShape(shape);
    if (!partner)
        return;
    linkMap.remove(shape);
    linkMap.remove(partner);
}

void ProjectDocument::UnlinkShapeTree(Shape* shape)
{
    if (!shape)
        return;
    if (isLinked(shape))
        UnlinkShape(shape);
    if (const MinList* children = childrenOf(shape)) {
        for (MinNode* n = children->head; n; n = n->next)
            UnlinkShapeTree(asShape(n));
    }
}

void ProjectDocument::SetUsedShapeId(Shape* shape, qint32 id)
{
    usedShapeIds.insert(shape, id);
}

void ProjectDocument::AssignShapeIds()
{
    ClearShapeIds();
    qint32 next = 0;
    for (Shape* s : AllShapes(true)) {
        if (isLinked(s))
            shapeIds.insert(s, next++);
    }
}

void ProjectDocument::AssignArrayIds()
{
    arrayIds.clear();
    qint32 next = 0;
    for (Shape* s : AllShapes(false)) {
        if (s->GetType() == ShapeKind::VirtualArray)
            arrayIds.insert(s, next++);
    }
}

void ProjectDocument::ClearShapeIds()
{
    shapeIds.clear();
    shapesById.clear();
    usedShapeIds.clear();
}

void ProjectDocument::ClearArrayIds()
{
    arrayIds.clear();
    arraySources.clear();
}

void ProjectDocument::ResolveShapeLinks()
{
    resolveShapeLinks(*this);
}

void ProjectDocument::ResolveLegacyLinks()
{
    resolveLegacyLinks(*this);
}

void ProjectDocument::ResolveArraySources()
{
    resolveArraySources(*this);
}

void ProjectDocument::MirrorSharedGeometry()
{
    mirrorSharedGeometry(*this);
}

void ProjectDocument::EnableLegacyTabs()
{
    enableLegacyTabs(*this);
}

void ProjectDocument::clearLegacyLinkTable()
{
    LegacyLinkTable::clear();
}

bool ProjectDocument::findPendingLink(qint32 id, LegacyLinkTable::Entry& entry)
{
    return LegacyLinkTable::findPendingLink(id, entry);
}

void ProjectDocument::ApplyDeviceMirror()
{
    if (!hasFileMirror)
        return;
    // The device the writer takes the mirror attributes from.
    const UserDevice* device = currentDevice();
    const bool deviceX = device && device->MirrorX;
    const bool deviceY = device && device->MirrorY;
    const bool flipX = MirrorX != deviceX;
    const bool flipY = MirrorY != deviceY;
    if (!flipX && !flipY)
        return;
    Rect2 all;
    for (MinNode* n = shapes.head; n; n = n->next) {
        if (n == shapes.head)
            all = asShape(n)->Bounds();
        else
            all.unite(asShape(n)->Bounds());
    }
    const Point2 c(all.x + all.w / 2.0f, all.y + all.h / 2.0f);
    const XForm mirror = XForm(-c) * XForm(flipX ? -1.0f : 1.0f, 0.0f, 0.0f, flipY ? -1.0f : 1.0f, 0.0f, 0.0f)
        * XForm(c);
    QList<ArrayShape*> arrays;
    for (MinNode* n = shapes.head; n; n = n->next) {
        Shape* s = asShape(n);
        if (s->GetType() == ShapeKind::Text && (s->stateFlags & Shape::HasAttachment))
            continue; // it follows its path
        s->SetTransform(s->transform * mirror);
        if (s->arrayUser && !arrays.contains(s->arrayUser))
            arrays.append(s->arrayUser);
    }
    for (ArrayShape* array : std::as_const(arrays)) {
        ArrayParams& p = array->params;
        if (flipX) {
            p.colReverseDir = !p.colReverseDir;
            p.rowShift = -p.rowShift;
        }
        if (flipY) {
            p.rowReverseDir = !p.rowReverseDir;
            p.colShift = -p.colShift;
        }
        array->needsRegenerate = true;
        array->invalidate();
    }
    MirrorX = deviceX;
    MirrorY = deviceY;
    modified = true;
}

void ProjectDocument::setGeometrySharing(bool on)
{
    sharingEnabled = on;
    if (on) {
        RegisterSharedGeometry();
    } else {
        primPool.clear();
        vertPool.clear();
    }
}

void ProjectDocument::RegisterPathGeometry(PathShape* path)
{
    if (sharingEnabled && path)
        path->registerGeometry(primPool, vertPool);
}

void ProjectDocument::RegisterSharedGeometry()
{
    if (!sharingEnabled)
        return;
    for (Shape* s : AllShapes(false)) {
        if (s->GetType() == ShapeKind::Path)
            RegisterPathGeometry(static_cast<PathShape*>(s));
        else if (s->GetType() == ShapeKind::Text)
            static_cast<TextShape*>(s)->RegisterGeometry(primPool, vertPool);
    }
}
