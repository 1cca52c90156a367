#include "canvas/PictureContent.h"

#include "canvas/DrawingWalk.h"
#include "canvas/PictureRaster.h"
#include "canvas/RegionRepair.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

// What preparing one more leaf may take, kept free of the budget.
constexpr qint64 PrepareReserveNs = 30'000;
// Painting estimates follow measured times by these shares: quickly up, so
// that one slow batch does not repeat in the next, and slowly down.
constexpr double EstimateRise = 0.7;
constexpr double EstimateFall = 0.3;
// Prepared items are painted once they are estimated at this share of a
// frame's budget: the frame's clock then sees the painting as it goes, and a
// wrong estimate costs one batch, never the frame.
constexpr double PaintBatchShare = 0.125;
// What an item that meets a clip costs at least, of the weights below: its
// look at the clip, its painter's set-up.
constexpr double LeastClippedWeight = 16.0;
// Device pixels beside a straight outline's lines that their stroke may touch
// (DamageRegion adds one to spare).
constexpr double StraightReach = 2.0;
// A walk that compares looks with their stamps reads the frame's clock once in this many.
constexpr qsizetype ComparedPerClock = 8;
// How far ahead a walk asks for the next shapes' memory, and how many lines of each.
constexpr size_t LookAhead = 12;
constexpr int LookLines = 4;
// A repair weighs the items against its region this many at a time, on
// the painting threads, ahead of deciding which of them its frame paints.
constexpr qsizetype WeighedTogether = 2048;
// Fewer than this are weighed on the frame's own thread.
constexpr qsizetype LeastWeighedApart = 256;
// The share of a step's budget that a walk beside its repair may take from
// the painting (the painting threads paint without the step's own thread meanwhile).
constexpr double BesideShare = 0.25;

} // namespace

double PictureContent::weightOf(const DrawItem& item)
{
    // Painting costs per element of the outline and per pixel of its extent,
    // or of its stroke where that is longer (a long zigzag crosses its extent
    // many times: a pixel of stroke costs about an eighth of a pixel of extent).
    if (item.kind == DrawItem::Kind::Nothing && item.tabs.isEmpty())
        return 0.0; // the place of an item taken out
    const double extent = std::max(item.bounds.width() + item.bounds.height(), item.strokePixels / 8.0);
    double weight = 16.0 + extent / 4.0 + 4.0 * item.tabs.size();
    switch (item.kind) {
    case DrawItem::Kind::Outline:
        weight += item.outline.elementCount();
        if (item.fill)
            weight += item.bounds.width() * item.bounds.height() / 256.0;
        break;
    case DrawItem::Kind::Bitmap:
        weight += item.bounds.width() * item.bounds.height() / 64.0;
        break;
    default:
        break;
    }
    return weight;
}

void PictureContent::begin(QImage backdrop)
{
    picture = std::move(backdrop);
    stamps.clear();
    items.clear();
    walk = {};
    phase = Phase::Walking;
    filled = false;
    queuedFrom = 0;
    queuedWeight = 0.0;
    stripRow = -1;
    damage.clear();
    repaired = QRegion();
    repairAt = -1;
    takenAt = 0;
    fewTaken.reset();
    walkFromTaken = false;
}

void PictureContent::advance(const Step& step)
{
    unitsThisFrame = 0;
    if (phase == Phase::Complete)
        phase = Phase::Walking; // every frame looks at every leaf again
    // A frame during a repair answers an input or an edit: what a walk
    // beside the repair compared may have changed since.
    if (phase == Phase::Repairing && walk.started)
        walk = {};
    // A long item's strips go on before anything else is looked at.
    if (!paintQueued(step))
        return;
    while (phase != Phase::Complete) {
        if (phase == Phase::Repairing) {
            if (!repair(step))
                return;
            continue;
        }
        const bool finished = walkOn(step);
        if (!paintQueued(step) || !finished)
            return;
        finishWalk();
    }
}

void PictureContent::repairOn(const Step& step)
{
    unitsThisFrame = 0;
    unseenStep = true;
    if (phase == Phase::Repairing && paintQueued(step))
        repair(step);
    unseenStep = false;
}

template <typename Visit>
bool PictureContent::eachLeaf(const Step& step, DrawingWalk& leaves, qsizetype& skip, Visit&& visit)
{
    DrawingWalk::Leaf leaf;
    while (leaves.next(leaf)) {
        // The shapes ahead, as the last walk met them, are asked for (a
        // walk's looks mostly wait for each shape's memory): stamps are never
        // followed, and a shape gone since is only an address not read.
        if (const size_t ahead = size_t(walk.done) + LookAhead; ahead < stamps.size()) {
            const char* shape = reinterpret_cast<const char*>(stamps[ahead].shape);
            for (int at = 0; at < LookLines; ++at)
                __builtin_prefetch(shape + 64 * at);
            // An outline's lists lie in an object of their own (a circle's
            // outline) or deep in the shape: their records are read next.
            const char* lists = static_cast<const char*>(stamps[ahead].lists);
            __builtin_prefetch(lists);
            __builtin_prefetch(lists + 64);
        }
        if (!step.moving.isEmpty() && step.moving.contains(leaf.top)) {
            leaves.skipTop(); // its other leaves are not looked at either
            continue;
        }
        if (leaf.top != walk.top) {
            walk.top = leaf.top;
            walk.topFirst = walk.done;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        if (!visit(leaf))
            return false;
    }
    return true;
}

bool PictureContent::mayWalkBeside(const Step& step) const
{
    // Only a walk that compares from the first leaf: one putting shapes back
    // or making stamps is the frame's.
    return unseenStep && phase == Phase::Repairing && !walkFromTaken && !walk.leftToFrame && !walk.diffing &&
           !walk.prepared && !walk.partial && step.moving.isEmpty() && !step.everythingMoving && stamps.size() > 1;
}

void PictureContent::beginBeside(Beside& beside)
{
    if (walk.started && walk.top) {
        if (walk.place && beside.leaves.resume(*walk.place)) {
            // Where the last step stopped.
        } else if (beside.leaves.startAt(walk.top)) {
            beside.skip = walk.done - walk.topFirst;
        } else {
            walk = {}; // the shape it stopped in is gone: from the first leaf
        }
    }
    walk.started = true;
    walk.place.reset();
}

bool PictureContent::walkBeside(Beside& beside, bool spare)
{
    const FrameBudget& budget = beside.step.budget;
    const qint64 from = budget.elapsedNs();
    if (beside.shareEndNs < 0)
        beside.shareEndNs = from + qint64(BesideShare * double(budget.totalNs()));
    qsizetype count = 0;
    const bool more = eachLeaf(beside.step, beside.leaves, beside.skip, [&](const DrawingWalk::Leaf& leaf) {
        if (!besideLeaf(beside, leaf))
            return false;
        return ++count < ComparedPerClock;
    });
    // At the end of the leaves (fewer than the stamps): the frame's walk ends it.
    if (more)
        walk.leftToFrame = true;
    const qint64 now = budget.elapsedNs();
    if (!spare)
        beside.walkedNs += now - from;
    return !walk.leftToFrame && (spare ? !budget.spent() : now < beside.shareEndNs);
}

bool PictureContent::besideLeaf(Beside& beside, const DrawingWalk::Leaf& leaf)
{
    const qsizetype at = walk.done;
    // The last stamp's leaf, or one that changed, is left to the frame's walk.
    if (at + 1 >= qsizetype(stamps.size())) {
        beside.leaves.putBack(leaf);
        walk.leftToFrame = true;
        return false;
    }
    ShapeDrawing::Look look;
    beside.session.prepare(leaf.shape, leaf.extra, &look, nullptr);
    const Stamp& old = stamps[size_t(at)];
    if (old.shape != leaf.shape || old.look != look.hash) {
        beside.leaves.putBack(leaf);
        walk.leftToFrame = true;
        return false;
    }
    ++walk.done;
    return true;
}

bool PictureContent::walkOn(const Step& step)
{
    DrawingWalk leaves(step.document);
    qsizetype skip = 0;
    if (walk.started && walk.top) {
        if (walk.place && leaves.resume(*walk.place)) {
            // Where the last frame stopped.
        } else if (leaves.startAt(walk.top)) {
            skip = walk.done - walk.topFirst;
        } else {
            // The shape it stopped in is gone: the walk starts over.
            if (!paintQueued(step))
                return false;
            walk = {};
        }
    } else if (!walk.started && std::exchange(walkFromTaken, false)) {
        if (putTakenBack(step)) {
            // Back in place: the region they left and the one they cover is
            // repaired, and a whole walk looks at every leaf after it.
            walk.started = true;
            walk.partial = true;
            walk.done = qsizetype(stamps.size());
            return true;
        }
        startBeforeTaken(leaves); // or, failing that, at the first leaf
    }
    walk.started = true;
    walk.place.reset();
    // Everything moves: nothing is left in the picture to look at.
    if (step.everythingMoving)
        return true;
    ShapeDrawing::Session session(step.drawing, nullptr, step.view, step.visible, step.style);
    return eachLeaf(step, leaves, skip, [&](const DrawingWalk::Leaf& leaf) {
        if (!walkLeaf(step, session, leaf.shape, leaf.extra, leaf.top)) {
            leaves.putBack(leaf);
            walk.place = leaves.place();
            return false;
        }
        ++walk.done;
        ++unitsThisFrame;
        if (queuedWeight * nsPerWeight >= PaintBatchShare * double(step.budget.totalNs()) && !paintQueued(step)) {
            walk.place = leaves.place();
            return false;
        }
        return true;
    });
}

bool PictureContent::walkLeaf(const Step& step, ShapeDrawing::Session& session, Shape* leaf, const XForm* extra,
                              Shape* top)
{
    const qsizetype at = walk.done;
    const bool appending = !walk.diffing && at >= qsizetype(stamps.size());
    // A look compared with its stamp costs a fraction of a microsecond, and
    // reading the clock a fair share of that: the clock is read every few.
    const bool comparing = !appending && !walk.diffing;
    if (unitsThisFrame > 0 && (!comparing || at % ComparedPerClock == 0) &&
        !fitsAnother(step, appending ? 64.0 : 0.0)) {
        return false;
    }
    if (appending) {
        Stamp stamp;
        prepareInto(session, leaf, extra, top, stamp, items);
        stamps.push_back(stamp);
        walk.prepared = true;
        if (stamp.item >= 0)
            queuedWeight += weightOf(items[size_t(stamp.item)]);
        return true;
    }
    ShapeDrawing::Look look;
    session.prepare(leaf, extra, &look, nullptr);
    if (!walk.diffing) {
        const Stamp& old = stamps[size_t(at)];
        if (old.shape == leaf && old.look == look.hash)
            return true;
        startDiff(at);
    }
    matchLeaf(step, session, leaf, extra, top, look.hash);
    return true;
}

void PictureContent::matchLeaf(const Step&, ShapeDrawing::Session& session, Shape* leaf, const XForm* extra,
                               Shape* top, quint64 look)
{
    const qsizetype expected = walk.lastMatched + 1;
    qsizetype old = expected < qsizetype(stamps.size()) && !walk.matched[size_t(expected)] &&
                            stamps[size_t(expected)].shape == leaf
                        ? expected
                        : findOld(leaf);
    if (old >= 0) {
        walk.matched[size_t(old)] = 1;
        Stamp kept = stamps[size_t(old)];
        const bool inPlace = old > walk.lastMatched;
        walk.lastMatched = std::max(walk.lastMatched, old);
        if (inPlace && kept.look == look) {
            // Unchanged and still above what it was above: its item stays.
            if (kept.item >= 0) {
                walk.items.push_back(items[size_t(kept.item)]);
                kept.item = qint32(walk.prefixItems + qsizetype(walk.items.size()) - 1);
            }
            walk.stamps.push_back(kept);
            return;
        }
        if (kept.item >= 0)
            addDamage(items[size_t(kept.item)]);
    }
    Stamp fresh;
    prepareInto(session, leaf, extra, top, fresh, walk.items, walk.prefixItems);
    if (fresh.item >= 0)
        addDamage(walk.items[size_t(fresh.item - walk.prefixItems)]);
    walk.stamps.push_back(fresh);
}

void PictureContent::prepareInto(ShapeDrawing::Session& session, Shape* leaf, const XForm* extra, Shape* top,
                                 Stamp& stamp, DrawItems& into, qsizetype base)
{
    ShapeDrawing::Look look;
    DrawItem item;
    session.prepare(leaf, extra, &look, &item);
    stamp = {leaf, top, look.hash, -1, look.lists};
    if (item.kind == DrawItem::Kind::Nothing && item.tabs.isEmpty())
        return;
    item.top = top;
    item.measure();
    into.push_back(std::move(item));
    stamp.item = qint32(base + qsizetype(into.size()) - 1);
}

void PictureContent::startDiff(qsizetype at)
{
    // The items after the change are copied (their data is shared), never
    // moved, and those before it are left alone: the picture's own lists
    // stay whole while the walk lasts, so a walk given up (a drag taking
    // shapes out, the shape it stopped in gone) loses nothing.
    dropQueue();
    walk.diffing = true;
    walk.matched.assign(stamps.size(), 0);
    std::fill_n(walk.matched.begin(), at, char(1));
    // The unchanged part before `at` stays where it is: the walk makes the rest afresh.
    walk.prefixStamps = at;
    walk.prefixItems = 0;
    for (qsizetype i = at - 1; i >= 0; --i)
        if (stamps[size_t(i)].item >= 0) {
            walk.prefixItems = stamps[size_t(i)].item + 1;
            break;
        }
    walk.stamps.reserve(stamps.size() - size_t(at));
    walk.lastMatched = at - 1;
}

qsizetype PictureContent::findOld(const Shape* shape) const
{
    auto& self = const_cast<PictureContent&>(*this);
    if (walk.firstOld.isEmpty() && !stamps.empty()) {
        // Each shape's stamps, chained first to last (array copies repeat a source).
        self.walk.nextOld.assign(stamps.size(), -1);
        for (qsizetype i = qsizetype(stamps.size()) - 1; i >= 0; --i) {
            const Shape* s = stamps[size_t(i)].shape;
            self.walk.nextOld[size_t(i)] = walk.firstOld.value(s, -1);
            self.walk.firstOld.insert(s, qint32(i));
        }
    }
    for (qint32 i = walk.firstOld.value(shape, -1); i >= 0; i = walk.nextOld[size_t(i)])
        if (!walk.matched[size_t(i)])
            return i;
    return -1;
}

void PictureContent::finishWalk()
{
    // Stamps made afresh or gone from the end may have moved the place of the last take-out.
    if (walk.diffing || walk.done < qsizetype(stamps.size())) {
        takenAt = 0;
        fewTaken.reset();
    }
    if (walk.diffing) {
        for (size_t i = 0; i < stamps.size(); ++i)
            if (!walk.matched[i] && stamps[i].item >= 0)
                addDamage(items[size_t(stamps[i].item)]);
        stamps.resize(size_t(walk.prefixStamps));
        stamps.insert(stamps.end(), walk.stamps.begin(), walk.stamps.end());
        items.resize(size_t(walk.prefixItems));
        std::move(walk.items.begin(), walk.items.end(), std::back_inserter(items));
    } else if (walk.done < qsizetype(stamps.size())) {
        // Leaves gone from the end.
        qsizetype keptItems = 0;
        for (size_t i = 0; i < stamps.size(); ++i) {
            const Stamp& s = stamps[i];
            if (s.item < 0)
                continue;
            if (qsizetype(i) < walk.done)
                keptItems = s.item + 1;
            else
                addDamage(items[size_t(s.item)]);
        }
        stamps.resize(size_t(walk.done));
        items.resize(size_t(keptItems));
    }
    const bool looked = !walk.prepared && !walk.diffing && !walk.partial;
    walk = {};
    queuedFrom = qsizetype(items.size());
    filled = true;
    if (damage.isEmpty() && looked) {
        phase = Phase::Complete;
        return;
    }
    if (damage.isEmpty()) {
        phase = Phase::Walking; // the next walk looks at what this one added
        return;
    }
    phase = Phase::Repairing;
    repairAt = -1;
}

bool PictureContent::repair(const Step& step)
{
    if (repairAt < 0)
        holdPictures();
    const QRegion& clip = damage.region();
    // Most items are nowhere near: their widget bounds tell at once.
    const QRectF near = widgetRect(clip.boundingRect());
    if (repairAt < 0) {
        // Each rectangle under a clip of its own, as a band is painted; the
        // tiles of a grid under one clip of them all (the backdrop's grid
        // lines and edges are drawn once, not once a tile).
        const auto paintUnder = [&](const auto& setClip) {
            QPainter painter(&picture);
            painter.setWorldTransform(
                QTransform::fromScale(1.0 / picture.devicePixelRatio(), 1.0 / picture.devicePixelRatio()));
            setClip(painter);
            painter.setWorldTransform(QTransform());
            step.paintBackdrop(painter);
        };
        if (clip.rectCount() > DamageRegion::MaxRects)
            paintUnder([&](QPainter& painter) { painter.setClipRegion(clip); });
        else
            for (const QRect& rect : clip)
                paintUnder([&](QPainter& painter) { painter.setClipRect(rect); });
        repaired += clip;
        repairAt = 0;
        ++unitsThisFrame;
    }
    const qsizetype end = qsizetype(items.size());
    // An outline begun in strips goes on; one too long for the time left is begun so.
    if (stripRow >= 0) {
        if (!paintStrips(step, repairAt, clip))
            return false;
        ++repairAt;
    }
    qsizetype to = repairAt;
    double weight = 0.0;
    const double rate = rateUnder(clip);
    // What a walk beside the painting adds to it, kept free of the budget.
    const bool beside = clip.rectCount() > DamageRegion::MaxRects && mayWalkBeside(step);
    const qint64 besideNs = beside ? qint64(BesideShare * double(step.budget.totalNs()) / step.raster.threads()) : 0;
    // Each item's weight within the region, or below 0 where it misses it.
    std::vector<double> weights;
    qsizetype weighedFrom = to;
    while (to < end) {
        if (to >= weighedFrom + qsizetype(weights.size())) {
            weighedFrom = to;
            weighAhead(step, clip, near, to, std::min(end, to + WeighedTogether), weights);
        }
        const DrawItem& item = items[size_t(to)];
        if (const double w = weights[size_t(to - weighedFrom)]; w >= 0.0) {
            const bool fits = step.budget.fits(qint64((weight + w) * rate) + besideNs);
            if (!fits && to == repairAt && item.kind != DrawItem::Kind::Bitmap) {
                if (!paintStrips(step, repairAt, clip))
                    return false;
                repairAt = ++to;
                continue;
            }
            if (!fits && unitsThisFrame > 0)
                break;
            weight += w;
            ++unitsThisFrame;
        }
        ++to;
    }
    if (to > repairAt) {
        paintItems(step, repairAt, to, clip, weight, beside);
        repairAt = to;
    }
    if (repairAt < end)
        return false;
    damage.clear();
    repairAt = -1;
    phase = Phase::Walking; // what changed meanwhile shows in the next walk
    return true;
}

void PictureContent::holdPictures()
{
    // Pictures are painted whole (PictureRaster), so the region takes in every one it meets.
    // Each is taken in once: a region kept as corner and size may fall a rounding short of
    // the far edge it took in, so it would never be seen to hold that picture.
    std::vector<const DrawItem*> outside;
    for (const DrawItem& item : items)
        if (item.kind == DrawItem::Kind::Bitmap)
            outside.push_back(&item);
    for (bool grown = true; grown;) {
        grown = false;
        for (const DrawItem*& picture : outside)
            if (picture && damage.meets(deviceRect(picture->bounds))) {
                addDamage(picture->bounds);
                picture = nullptr;
                grown = true;
            }
    }
}

bool PictureContent::paintQueued(const Step& step)
{
    const qsizetype end = qsizetype(items.size());
    if (walk.diffing || queuedFrom >= end) {
        if (!walk.diffing)
            queuedFrom = end;
        queuedWeight = 0.0;
        return true;
    }
    // Items a frame may paint whole, whether or not its time is left: they
    // were prepared in it, on an estimate that they fit.
    const double lightNs = PaintBatchShare * double(step.budget.totalNs());
    while (queuedFrom < end) {
        qsizetype to = queuedFrom;
        double weight = 0.0;
        // One batch, up to an item too long on its own for the time left.
        while (stripRow < 0 && to < end) {
            const double w = weightOf(items[size_t(to)]);
            if (w * nsPerWeight > lightNs && !step.budget.fits(qint64((weight + w) * nsPerWeight)))
                break;
            weight += w;
            ++to;
        }
        if (to > queuedFrom) {
            paintItems(step, queuedFrom, to, QRect(), weight);
            queuedFrom = to;
            ++unitsThisFrame;
            continue;
        }
        if (!paintStrips(step, queuedFrom, QRect()))
            return false;
        ++queuedFrom;
    }
    queuedWeight = 0.0;
    return true;
}

bool PictureContent::paintStrips(const Step& step, qsizetype index, const QRegion& clip)
{
    // Pictures are painted whole (PictureRaster): they cost a few milliseconds at most.
    const DrawItem& item = items[size_t(index)];
    const QRect rows = clip.isEmpty() ? deviceRect(item.bounds) : deviceRect(item.bounds).intersected(clip.boundingRect());
    if (item.kind == DrawItem::Kind::Bitmap || rows.isEmpty()) {
        paintItems(step, index, index + 1, clip);
        ++unitsThisFrame;
        return true;
    }
    // Strips of whole rows, a multiple of the pixel ratio high where it is whole.
    const int unit = std::max(1, int(picture.devicePixelRatio()));
    const double rowNs = std::max(1.0, weightOf(item) * rateUnder(clip) / double(rows.height()));
    if (stripRow < rows.top())
        stripRow = rows.top();
    while (stripRow <= rows.bottom()) {
        int count = int(double(step.budget.leftNs()) / rowNs) / unit * unit;
        if (count < unit) {
            if (unitsThisFrame > 0)
                return false;
            count = unit; // every frame moves the picture on
        }
        count = std::min(count, rows.bottom() + 1 - stripRow);
        const QRect strip(rows.left(), stripRow, rows.width(), count);
        // A strip of rows the region has no part of paints nothing: an empty
        // clip would paint the whole item over itself.
        const QRegion stripClip = clip.isEmpty() ? QRegion(strip) : clip.intersected(strip);
        if (!stripClip.isEmpty())
            paintItems(step, index, index + 1, stripClip);
        stripRow += count;
        ++unitsThisFrame;
    }
    stripRow = -1;
    return true;
}

void PictureContent::dropQueue()
{
    // What the queue had not painted is painted again with everything over it.
    for (qsizetype i = queuedFrom; i < qsizetype(items.size()); ++i)
        addDamage(items[size_t(i)]);
    queuedFrom = qsizetype(items.size());
    queuedWeight = 0.0;
    stripRow = -1;
}

double PictureContent::clippedWeight(const DrawItem& item, const QRegion& clip) const
{
    // An outline of long elements under a clip costs about the part of it
    // the clip holds (it is painted in parts, OutlinePart), and a little at
    // least; any other is stroked whole (a stroke walks every pixel of it,
    // clipped or not), and a picture is painted whole.
    if (clip.isEmpty())
        return weightOf(item);
    if (!item.bounds.intersects(widgetRect(clip.boundingRect())))
        return 0.0;
    const QRect reach = deviceRect(item.bounds);
    // A clip of many rectangles is the damage's grid, or a strip of it: the grid tells at once.
    qint64 inside = 0;
    if (clip.rectCount() > DamageRegion::MaxRects) {
        inside = damage.areaWithin(reach);
    } else {
        for (const QRect& rect : clip) {
            const QRect both = rect.intersected(reach);
            inside += qint64(both.width()) * both.height();
        }
    }
    if (inside == 0)
        return 0.0;
    if (item.kind != DrawItem::Kind::Outline || !item.reach.sparse())
        return weightOf(item);
    // Among many rectangles a curve the toolkit strokes is stroked under each
    // it meets, each time its elements near it whole (RegionRepair): only
    // lines that HairlineRaster draws keep to the rectangles.
    if (clip.rectCount() > DamageRegion::MaxRects && !item.hairlines())
        return weightOf(item);
    const double share = double(inside) / (double(reach.width()) * double(reach.height()));
    return std::max(LeastClippedWeight, weightOf(item) * share);
}

void PictureContent::paintItems(const Step& step, qsizetype from, qsizetype to, const QRegion& clip, double weight,
                                bool beside)
{
    if (weight < 0.0) {
        weight = 0.0;
        for (qsizetype i = from; i < to; ++i)
            weight += clippedWeight(items[size_t(i)], clip);
    }
    // Measured on the frame's own clock, as the budget it is weighed against.
    const qint64 started = step.budget.elapsedNs();
    qint64 walkedNs = 0;
    if (clip.rectCount() > DamageRegion::MaxRects)
        walkedNs = paintScattered(step, from, to, clip, beside);
    else
        step.raster.paintRange(picture, clip, step.style.antialias, items, from, to);
    // A walk beside it took the caller's thread from the painting a while:
    // the painting alone would have been that while, over the threads, shorter.
    const double ns = double(step.budget.elapsedNs() - started) - double(walkedNs) / step.raster.threads();
    if (weight > 0.0) {
        const double measured = ns / weight;
        double& rate = rateUnder(clip);
        rate += (measured > rate ? EstimateRise : EstimateFall) * (measured - rate);
    }
}

qint64 PictureContent::paintScattered(const Step& step, qsizetype from, qsizetype to, const QRegion& clip,
                                     bool beside)
{
    std::optional<Beside> walking;
    PictureRaster::Beside besideWork;
    if (beside && mayWalkBeside(step)) {
        walking.emplace(step);
        beginBeside(*walking);
        besideWork = [&](bool spare) { return walkBeside(*walking, spare); };
    }
    // Runs of items between pictures band by band; each picture whole, as paintRange paints it.
    for (qsizetype run = from; run < to;) {
        qsizetype end = run;
        while (end < to && items[size_t(end)].kind != DrawItem::Kind::Bitmap)
            ++end;
        RegionRepair::paint(picture, clip, step.style.antialias, items, run, end, step.raster, besideWork);
        if (end < to)
            step.raster.paintRange(picture, clip, step.style.antialias, items, end, end + 1);
        run = end + 1;
    }
    if (!walking)
        return 0;
    walk.place = walking->leaves.place();
    return walking->walkedNs;
}

void PictureContent::weighAhead(const Step& step, const QRegion& clip, const QRectF& near, qsizetype from,
                                qsizetype to, std::vector<double>& weights) const
{
    // A repair's frame weighs thousands of items, each in memory of its own
    // (a millisecond a frame of the large drawings' repairs on one thread).
    // The region and the items stay as they are while it lasts.
    weights.resize(size_t(to - from));
    const qsizetype count = to - from;
    const int parts = count < LeastWeighedApart ? 1 : 2 * step.raster.threads();
    const qsizetype perPart = (count + parts - 1) / parts;
    const auto weigh = [&](int part) {
        for (qsizetype i = part * perPart; i < std::min(count, (part + 1) * perPart); ++i) {
            const DrawItem& item = items[size_t(from + i)];
            weights[size_t(i)] = item.bounds.intersects(near) && damage.meets(deviceRect(item.bounds))
                                     ? clippedWeight(item, clip)
                                     : -1.0;
        }
    };
    if (parts == 1)
        weigh(0);
    else
        step.raster.forEach(parts, weigh);
}

void PictureContent::addDamage(const QRectF& widget)
{
    damage.add(deviceRect(widget));
}

void PictureContent::addDamage(const DrawItem& item)
{
    // A long outline's stroke keeps near its elements: the tiles they pass,
    // not its box. A straight one's lines (HairlineRaster, or an aliased
    // stroke) touch the pixels beside their centre and a cap's half pixel.
    const qreal r = picture.devicePixelRatio();
    const double margin = item.straight ? StraightReach : OutlinePart::Margin * r;
    if (item.kind == DrawItem::Kind::Outline && !item.fill && item.tabs.isEmpty() && item.penWidth <= 1.0 &&
        !item.reach.isEmpty() && damage.addOutline(item.reach.points, item.reach.kinds, r, margin, picture.rect()))
        return;
    addDamage(item.bounds);
}

QRectF PictureContent::widgetRect(const QRect& device) const
{
    // A pixel wider each way: an item whose bounds only touch it is still weighed as it is.
    const qreal r = picture.devicePixelRatio();
    return QRectF(device.x() / r, device.y() / r, device.width() / r, device.height() / r).adjusted(-1, -1, 1, 1);
}

QRect PictureContent::deviceRect(const QRectF& widget) const
{
    const qreal r = picture.devicePixelRatio();
    return QRectF(widget.x() * r, widget.y() * r, widget.width() * r, widget.height() * r)
        .toAlignedRect()
        .intersected(picture.rect());
}

double& PictureContent::rateUnder(const QRegion& clip)
{
    return clip.rectCount() > DamageRegion::MaxRects ? scatteredNsPerWeight : nsPerWeight;
}

bool PictureContent::fitsAnother(const Step& step, double weight) const
{
    return step.budget.fits(qint64((queuedWeight + weight) * nsPerWeight) + PrepareReserveNs);
}
