#include "shapes/ArrayShape.h"

#include <array>

namespace {

// The rectangle around r's corners under m.
Rect2 mappedRect(const Rect2& r, const XForm& m)
{
    std::array<Point2, 4> c;
    r.corners(c);
    Rect2 out(m.map(c[0]));
    for (int i = 1; i < 4; ++i)
        out.include(m.map(c[i]));
    return out;
}

// Unites r under every placement but the first into acc.
void uniteUnderPlacements(Rect2& acc, const Rect2& r, const QList<QList<XForm>>& placements)
{
    bool first = true;
    for (const QList<XForm>& row : placements) {
        for (const XForm& m : row) {
            if (!first)
                acc.unite(mappedRect(r, m));
            first = false;
        }
    }
}

} // namespace

ArrayShape::~ArrayShape()
{
    // Sources are never touched: at document teardown they may be gone
    // already. Whoever removes a live array detaches its sources first.
    params.clearCopies();
}

bool ArrayShape::IsClosed()
{
    if (cacheFlags & ClosedStale) {
        bool closed = true;
        for (Shape* s : std::as_const(sources)) {
            if (!s->IsClosed()) {
                closed = false;
                break;
            }
        }
        cacheFlags = quint8((cacheFlags & ~(ClosedValue | ClosedStale)) | (closed ? ClosedValue : 0));
    }
    return cacheFlags & ClosedValue;
}

Shape* ArrayShape::Clone(CloneObserver* observer) const
{
    auto* copy = new ArrayShape;
    copy->CopyBase(*this);
    copy->stateFlags &= quint8(~Selected);
    copy->lastMirrorX = lastMirrorX;
    copy->lastMirrorY = lastMirrorY;
    copy->sources = sources;
    copy->params.copyParameters(params);
    copy->Regenerate(true);
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

void ArrayShape::Update()
{
    Regenerate(false);
    bounds = Rect2();
    if (sources.isEmpty())
        return;
    Shape* first = sources.first();
    first->updateBounds();
    bounds = first->bounds;
    controlBounds = first->controlBounds;
    for (Shape* s : std::as_const(sources)) {
        s->updateBounds();
        bounds.unite(s->bounds);
        controlBounds.unite(s->controlBounds);
    }
    const Rect2 sourceBounds = bounds;
    const Rect2 sourceControl = controlBounds;
    uniteUnderPlacements(bounds, sourceBounds, params.placements);
    uniteUnderPlacements(controlBounds, sourceControl, params.placements);
}

void ArrayShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                 bool ignoreFrameFlag)
{
    if (sources.isEmpty())
        return;
    Rect2 local;
    bool localStarted = false;
    for (Shape* s : std::as_const(sources)) {
        if (passesFilter(s))
            s->AddOutputBounds(extra, local, localStarted, ignoreOutputFlag, ignoreFrameFlag);
    }
    if (!localStarted)
        return;
    Regenerate(false);
    uniteUnderPlacements(local, Rect2(local), params.placements);
    if (started) {
        acc.unite(local);
    } else {
        acc = local;
        started = true;
    }
}

bool ArrayShape::IsLayerOutput() const
{
    for (const Shape* s : sources) {
        if (s->IsLayerOutput())
            return true;
    }
    return false;
}

void ArrayShape::worldMoved(const Point2& by)
{
    Shape::worldMoved(by);
    invalidate();
}

void ArrayShape::NotifyDependents()
{
    needsRegenerate = true;
    Shape::NotifyDependents();
}

void ArrayShape::AddSource(Shape* shape, bool notify, bool auxiliary)
{
    if (sources.contains(shape)) {
        if (!auxiliary)
            shape->countFlags &= quint8(~ArrayHelperSource);
        return;
    }
    shape->countFlags = quint8((shape->countFlags & ~ArrayHelperSource) | (auxiliary ? ArrayHelperSource : 0));
    sources.append(shape);
    const ShapeKind kind = shape->GetType();
    if ((kind == ShapeKind::Text || kind == ShapeKind::Bitmap) && (shape->stateFlags & HasAttachment)) {
        if (Shape* attached = shape->AttachedShape())
            AddSource(attached, false, true);
    }
    if (notify) {
        invalidate();
        needsRegenerate = true;
    }
}

void ArrayShape::AddSources(QList<Shape*> shapes)
{
    for (Shape* s : std::as_const(shapes))
        AddSource(s, false, false);
    invalidate();
    needsRegenerate = true;
    for (Shape* s : std::as_const(sources)) {
        s->linksChanging();
        s->arrayUser = this;
        s->invalidate();
    }
}

bool ArrayShape::RemoveSource(Shape* shape, bool notify)
{
    if (sources.removeOne(shape)) {
        shape->invalidate();
        if (notify) {
            invalidate();
            needsRegenerate = true;
        }
    }
    return !sources.isEmpty();
}

bool ArrayShape::ReplaceSource(Shape* oldShape, Shape* newShape, bool notify)
{
    const qsizetype i = sources.indexOf(oldShape);
    if (i < 0)
        return false;
    sources[i] = newShape;
    newShape->linksChanging();
    oldShape->arrayUser = nullptr;
    newShape->arrayUser = this;
    newShape->invalidate();
    if (notify) {
        invalidate();
        needsRegenerate = true;
    }
    return true;
}

void ArrayShape::AttachSources()
{
    for (Shape* s : std::as_const(sources)) {
        s->linksChanging();
        s->arrayUser = this;
        s->invalidate();
    }
}

void ArrayShape::DetachSources()
{
    for (Shape* s : std::as_const(sources)) {
        s->arrayUser = nullptr;
        s->invalidate();
    }
}

void ArrayShape::Regenerate(bool force)
{
    if (!force && !needsRegenerate)
        return;
    params.clearCopies();
    params.sources.clear();
    for (Shape* s : std::as_const(sources)) {
        if (!(s->countFlags & ArrayHelperSource))
            params.sources.append(s);
    }
    params.lastMirrorX = lastMirrorX;
    params.lastMirrorY = lastMirrorY;
    params.rebuild(); // a single cell or no full source simply leaves no placements
    lastMirrorX = params.lastMirrorX;
    lastMirrorY = params.lastMirrorY;
    needsRegenerate = false;
}

QList<QList<XForm>> ArrayShape::Placements()
{
    Regenerate(false);
    return params.placements;
}

QList<Shape*> ArrayShape::MakeCopies()
{
    Regenerate(true);
    params.generate(selectedOnly);
    return std::exchange(params.copies, {});
}

std::vector<std::unique_ptr<Shape>> ArrayShape::MakeCopiesVector()
{
    std::vector<std::unique_ptr<Shape>> out;
    for (Shape* s : MakeCopies())
        out.emplace_back(s);
    return out;
}

ArrayShape* ArrayShape::CloneWithoutSources() const
{
    auto* copy = new ArrayShape;
    copy->CopyBase(*this);
    copy->lastMirrorX = lastMirrorX;
    copy->lastMirrorY = lastMirrorY;
    copy->params.copyParameters(params);
    return copy;
}
