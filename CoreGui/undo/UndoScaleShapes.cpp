#include "undo/UndoScaleShapes.h"

#include "shapes/ArrayShape.h"
#include "base/LaserEvent.h"
#include "shapes/OutlineShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoTransformRule.h"

#include <QDebug>

#include <cmath>
#include <numbers>

namespace {

bool isMarker(float v)
{
    return v == UndoScaleShapes::keepRatioMarker || v == UndoScaleShapes::oneDimensionMarker;
}

float rotationOf(const XForm& t, float* shear = nullptr)
{
    float angle = 0.0f;
    float sh = 0.0f;
    Point2 translation;
    Point2 scale;
    t.decompose(angle, translation, scale, sh);
    if (shear)
        *shear = sh;
    return angle;
}

bool upright(float angle)
{
    return std::fabs(angle) < 0.1f || std::fabs(angle) > 3.14f;
}

// A size that cannot give a factor (0 width or height) leaves that dimension
// as it is instead of dividing by zero.
float ratio(float target, float current)
{
    return current != 0.0f ? target / current : 1.0f;
}

// A new size needs a new outline, not only new bounds.
void markResized(Shape* s)
{
    s->invalidateOwner();
    s->invalidate();
}

bool fontFound(const TextShape* t)
{
    return t->missingFontName.isEmpty();
}

Point2 boundsSize(Shape* s)
{
    const Rect2& b = s->Bounds();
    return {b.w, b.h};
}

// T followed by -origin, the offset scaled by f, +origin; the axes flip for
// negative factors. The size parameters carry the rest of the scaling.
XForm movedBy(const XForm& t, const Point2& origin, const Point2& f)
{
    XForm m = t;
    m.dx = (t.dx - origin.x) * f.x + origin.x;
    m.dy = (t.dy - origin.y) * f.y + origin.y;
    if (f.x < 0.0f) {
        m.m11 = -m.m11;
        m.m21 = -m.m21;
    }
    if (f.y < 0.0f) {
        m.m12 = -m.m12;
        m.m22 = -m.m22;
    }
    return m;
}

XForm scaledAbout(const XForm& t, const Point2& origin, const Point2& f)
{
    return changedAbout(t, origin, XForm(f.x, 0.0f, 0.0f, f.y, 0.0f, 0.0f));
}

// Half sizes scale along the shape's own axes: swapped when it stands turned.
Point2 scaledSize(const Point2& size, bool isUpright, const Point2& f)
{
    return isUpright ? Point2(size.x * std::fabs(f.x), size.y * std::fabs(f.y))
                     : Point2(size.x * std::fabs(f.y), size.y * std::fabs(f.x));
}

Point2 boundsCentre(Shape* s)
{
    const Rect2& b = s->Bounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
}

void scaleBend(TextShape* t, float f)
{
    if (!t->bendEnabled)
        return;
    t->bendPX *= f;
    t->bendPY *= f;
}

} // namespace

UndoScaleShapes::UndoScaleShapes(const QList<Shape*>& shapes, const Point2& scale, const Point2& origin)
    : scale(scale), origin(origin), shapes(shapes)
{
    mirrorHorizontal = scale.x == -1.0f && std::fabs(scale.y) == 1.0f;
    mirrorVertical = std::fabs(scale.x) == 1.0f && scale.y == -1.0f;
    isMirror = mirrorHorizontal || mirrorVertical;
    redo();
}

UndoScaleShapes::UndoScaleShapes(Shape* shape, const Point2& scale)
    : UndoScaleShapes(QList<Shape*>{shape}, scale, boundsCentre(shape))
{
}

void UndoScaleShapes::redo()
{
    entries.clear();
    if (isMarker(scale.x) || isMarker(scale.y))
        sizeFromZero();
    else
        scaleByFactors();
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

UndoScaleShapes::Entry& UndoScaleShapes::addEntry(Shape* s)
{
    Entry e;
    e.shape = s;
    e.transform = s->transform;
    e.size = boundsSize(s);
    if (const auto* t = dynamic_cast<const TextShape*>(s))
        e.bend = {t->bendPX, t->bendPY};
    e.tabs = ShapeTabState::of(s);
    entries.append(e);
    return entries.last();
}

void UndoScaleShapes::scaleByFactors()
{
    mirroredSources.clear();
    const bool uniform = !isMirror && std::fabs(scale.x - scale.y) < 1e-6f;
    for (Shape* s : std::as_const(shapes)) {
        if (!transformPassesOver(s, uniform))
            scaleOne(s, uniform);
    }
    if (isMirror)
        toggleMirroredArrays();
}

void UndoScaleShapes::scaleOne(Shape* s, bool uniform)
{
    if (isMirror && s->arrayUser)
        mirroredSources[s->arrayUser].insert(s);
    const XForm t = s->transform;
    Entry& e = addEntry(s);
    auto* outline = dynamic_cast<OutlineShape*>(s);
    auto* text = dynamic_cast<TextShape*>(s);
    if (outline || text) {
        float shear = 0.0f;
        const float a = rotationOf(t, &shear);
        const bool axisAligned =
            std::fabs(shear) < 1e-5f && std::fabs(std::fmod(a * 57.29578f, 90.0f)) < 1e-5f;
        if (outline && (uniform || axisAligned)) {
            e.size = outline->halfSize;
            outline->halfSize = scaledSize(e.size, upright(a), scale);
            e.sizedByParameters = true;
        } else if (text && uniform && fontFound(text)) {
            const float f = upright(a) ? scale.y : scale.x;
            e.size = {f, text->height};
            text->height = std::fabs(f) * text->height;
            scaleBend(text, f);
            e.sizedByParameters = true;
        }
        if (e.sizedByParameters)
            s->invalidateOwner();
    }
    s->SetTransform(e.sizedByParameters ? movedBy(t, origin, scale) : scaledAbout(t, origin, scale));
}

void UndoScaleShapes::toggleMirroredArrays()
{
    for (auto it = mirroredSources.cbegin(); it != mirroredSources.cend(); ++it) {
        ArrayShape* array = it.key();
        if (it.value().size() != array->sources.size())
            continue;
        if (mirrorHorizontal) {
            array->params.colReverseDir = !array->params.colReverseDir;
            array->params.rowShift = -array->params.rowShift;
        } else {
            array->params.rowReverseDir = !array->params.rowReverseDir;
            array->params.colShift = -array->params.colShift;
        }
        array->invalidate();
    }
}

void UndoScaleShapes::undo()
{
    for (const Entry& e : std::as_const(entries)) {
        Shape* s = e.shape;
        if (e.sizedByParameters) {
            if (auto* outline = dynamic_cast<OutlineShape*>(s)) {
                outline->halfSize = e.size;
            } else if (auto* text = dynamic_cast<TextShape*>(s)) {
                text->height = e.size.y;
                // The kept bend point, not a division by the factor: a factor
                // of 0 would divide by zero, and any other would round.
                text->bendPX = e.bend.x;
                text->bendPY = e.bend.y;
            }
            s->invalidateOwner();
        }
        e.tabs.restore(s);
        s->SetTransform(e.transform);
    }
    if (isMirror && !isMarker(scale.x) && !isMarker(scale.y))
        toggleMirroredArrays();
    entries.clear();
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

const UndoScaleShapes::Entry* UndoScaleShapes::usableHistoryEntry(Shape* s, bool keepRatio) const
{
    for (MinNode* n = undoHistory().undoList().head; n; n = n->next) {
        const auto* command = dynamic_cast<const UndoScaleShapes*>(static_cast<UndoNode*>(n));
        if (!command || command == this)
            continue;
        for (const Entry& e : command->entries) {
            if (e.shape != s)
                continue;
            bool usable = false;
            if (e.sizedByParameters) {
                const auto* text = dynamic_cast<const TextShape*>(s);
                usable = e.size.y != 0.0f && ((text && keepRatio && fontFound(text)) || e.size.x != 0.0f);
            } else {
                const XForm& t = e.transform;
                usable = t.m11 * t.m11 + t.m21 * t.m21 > 0.0f && t.m12 * t.m12 + t.m22 * t.m22 > 0.0f;
            }
            if (usable)
                return &e;
        }
    }
    return nullptr;
}

void UndoScaleShapes::sizeFromZero()
{
    const bool widthGiven = isMarker(scale.y);
    const bool keepRatio = (widthGiven ? scale.y : scale.x) == keepRatioMarker;
    const float target = widthGiven ? scale.x : scale.y;
    QList<qsizetype> unsized;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        Shape* s = shapes[i];
        if (transformPassesOver(s))
            continue;
        const Point2 size = boundsSize(s);
        const Point2 box = widthGiven ? Point2(target, size.y) : Point2(size.x, target);
        if (sizeFromHistory(s, box, keepRatio, widthGiven, target))
            continue;
        if (sizeWithoutHistory(s, box, keepRatio, widthGiven))
            continue;
        auto line = qDebug().noquote().nospace();
        line << "### shape " << i << " start from zero size ###";
        if (s->GetType() == ShapeKind::Path)
            line << " " << s->PrimitiveCount();
        else
            line << " " << int(s->GetType());
        unsized.append(i);
    }
    for (qsizetype k = unsized.size() - 1; k >= 0; --k)
        shapes.removeAt(unsized[k]);
}

bool UndoScaleShapes::sizeFromHistory(Shape* s, const Point2& box, bool keepRatio, bool widthGiven, float target)
{
    const Entry* found = usableHistoryEntry(s, keepRatio);
    if (!found)
        return false;
    const Entry old = *found;
    const XForm current = s->transform;
    Entry& e = addEntry(s);
    Point2 f(1.0f, 1.0f);
    if (old.sizedByParameters) {
        if (auto* outline = dynamic_cast<OutlineShape*>(s)) {
            e.size = outline->halfSize;
            outline->halfSize = old.size;
            markResized(s);
            const Point2 now = boundsSize(s);
            f = {ratio(box.x, now.x), ratio(box.y, now.y)};
            if (keepRatio)
                f = widthGiven ? Point2(f.x, f.x) : Point2(f.y, f.y);
            outline->halfSize = scaledSize(outline->halfSize, upright(rotationOf(old.transform)), f);
            e.sizedByParameters = true;
        } else if (auto* text = dynamic_cast<TextShape*>(s); text && keepRatio && fontFound(text)) {
            e.size = {1.0f, text->height};
            text->height = old.size.y;
            markResized(s);
            const Point2 now = boundsSize(s);
            const float k = widthGiven ? ratio(box.x, now.x) : ratio(box.y, now.y);
            f = {k, k};
            text->height = std::fabs(k) * text->height;
            scaleBend(text, k);
            e.sizedByParameters = true;
        }
        s->invalidateOwner();
    }
    XForm next = current;
    if (e.sizedByParameters) {
        next = movedBy(old.transform, origin, f);
    } else {
        const float k = ratio(target, widthGiven ? old.size.x : old.size.y);
        if (keepRatio) {
            next = scaledAbout(old.transform, origin, {k, k});
        } else if (widthGiven) {
            next.m11 = k * old.transform.m11;
            next.m21 = k * old.transform.m21;
            next.dx = (old.transform.dx - origin.x) * k + origin.x;
        } else {
            next.m12 = k * old.transform.m12;
            next.m22 = k * old.transform.m22;
            next.dy = (old.transform.dy - origin.y) * k + origin.y;
        }
    }
    s->SetTransform(next);
    return true;
}

bool UndoScaleShapes::sizeWithoutHistory(Shape* s, const Point2& box, bool keepRatio, bool widthGiven)
{
    if (auto* outline = dynamic_cast<OutlineShape*>(s)) {
        Entry& e = addEntry(s);
        e.size = outline->halfSize;
        e.sizedByParameters = true;
        outline->halfSize = {box.x * 0.5f, box.y * 0.5f};
        const ShapeKind kind = s->GetType();
        if (kind == ShapeKind::Polygon || kind == ShapeKind::Star || kind == ShapeKind::DualStar) {
            // Their corners do not reach the half size in every direction.
            markResized(s);
            const Point2 now = boundsSize(s);
            Point2 f(ratio(box.x, now.x), ratio(box.y, now.y));
            if (keepRatio)
                f = widthGiven ? Point2(f.x, f.x) : Point2(f.y, f.y);
            outline->halfSize = {outline->halfSize.x * std::fabs(f.x), outline->halfSize.y * std::fabs(f.y)};
        }
        markResized(s);
        return true;
    }
    if (s->GetType() != ShapeKind::Path)
        return false;
    auto* path = static_cast<PathShape*>(s);
    const bool oneLine = path->prims.size() == 1 && path->prims.at(0).type == PathPrim::Line && path->verts.size() > 1;
    const Point2 size = boundsSize(s);
    const float length = widthGiven ? size.y : size.x;
    if (!oneLine || !(std::fabs(box.x) > 0.0f) || !(std::fabs(box.y) > 0.0f) || length == 0.0f)
        return false;
    const float a = std::atan(box.y / box.x);
    XForm t = s->transform;
    t.translate({-origin.x, -origin.y});
    t.scale(box.x / (std::cos(a) * length), box.y / (std::sin(a) * length));
    t.rotate(widthGiven ? std::numbers::pi_v<float> / 2.0f - a : -a);
    t.translate(origin);
    addEntry(s);
    s->SetTransform(t);
    return true;
}
