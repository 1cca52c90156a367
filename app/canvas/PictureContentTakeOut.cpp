// PictureContent: taking a drag's shapes out of the picture and putting them back at the drop.
#include "canvas/PictureContent.h"

#include "canvas/DrawingWalk.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <algorithm>

namespace {

// A take-out of at most this many leaves side by side is put back at the
// drop without a walk (its leaves prepared in the drop's frame).
constexpr qsizetype FewTakenLeaves = 64;

} // namespace

bool PictureContent::startBeforeTaken(DrawingWalk& leaves)
{
    // The top-level shape before the place, from its first leaf: its stamps
    // end there, and the walk that comes to the shapes back in it meets them first.
    const qsizetype at = std::min(takenAt, qsizetype(stamps.size()));
    if (at <= 0)
        return false;
    Shape* before = const_cast<Shape*>(stamps[size_t(at - 1)].top);
    qsizetype first = at - 1;
    while (first > 0 && stamps[size_t(first - 1)].top == before)
        --first;
    if (!leaves.startAt(before))
        return false; // gone: the walk starts at the first leaf
    walk.top = before;
    walk.topFirst = first;
    walk.done = first;
    walk.partial = true;
    return true;
}

bool PictureContent::putTakenBack(const Step& step)
{
    const std::optional<Taken> back = std::exchange(fewTaken, std::nullopt);
    if (!back || !step.moving.isEmpty() || takenAt > qsizetype(stamps.size()) ||
        back->itemTo > qsizetype(items.size()))
        return false;
    for (qsizetype i = back->itemFrom; i < back->itemTo; ++i)
        if (weightOf(items[size_t(i)]) != 0.0)
            return false; // not the empty items the take-out left
    ShapeDrawing::Session session(step.drawing, nullptr, step.view, step.visible, step.style);
    DrawingWalk leaves(step.document);
    std::vector<Stamp> fresh;
    DrawItems made;
    for (Shape* top : back->tops) {
        if (!leaves.startAt(top))
            return false;
        DrawingWalk::Leaf leaf;
        while (leaves.next(leaf) && leaf.top == top) {
            if (qsizetype(fresh.size()) == FewTakenLeaves)
                return false;
            fresh.emplace_back();
            prepareInto(session, leaf.shape, leaf.extra, top, fresh.back(), made, back->itemFrom);
        }
    }
    if (qsizetype(made.size()) != back->itemTo - back->itemFrom)
        return false;
    for (size_t i = 0; i < made.size(); ++i) {
        DrawItem& item = items[size_t(back->itemFrom) + i];
        item = std::move(made[i]);
        addDamage(item);
    }
    stamps.insert(stamps.begin() + takenAt, fresh.begin(), fresh.end());
    return true;
}

std::optional<PictureContent::Taken> PictureContent::fewSideBySide(const std::vector<char>& marked) const
{
    const auto first = std::find(marked.begin(), marked.end(), char(1));
    const auto end = std::find(first, marked.end(), char(0));
    if (first == marked.end() || end - first > FewTakenLeaves || std::find(end, marked.end(), char(1)) != marked.end())
        return std::nullopt;
    Taken out;
    const size_t from = size_t(first - marked.begin()), to = size_t(end - marked.begin());
    out.itemFrom = -1;
    for (size_t i = from; i < to; ++i) {
        const Stamp& s = stamps[i];
        if (out.tops.empty() || out.tops.back() != s.top)
            out.tops.push_back(const_cast<Shape*>(s.top));
        if (s.item >= 0) {
            if (out.itemFrom < 0)
                out.itemFrom = s.item;
            out.itemTo = s.item + 1;
        }
    }
    if (out.itemFrom < 0) {
        // None drew anything: their items would go before the next stamp's.
        out.itemFrom = 0;
        for (size_t i = from; i-- > 0;)
            if (stamps[i].item >= 0) {
                out.itemFrom = stamps[i].item + 1;
                break;
            }
        out.itemTo = out.itemFrom;
    }
    return out;
}

void PictureContent::takenBack()
{
    // A walk that is making stamps afresh or adding leaves is followed by a whole one anyway.
    if (phase == Phase::Walking && (walk.diffing || walk.prepared))
        return;
    walk = {}; // a walk that only compared looks, or one beside a repair
    walkFromTaken = true;
}

PictureContent::TakenOut PictureContent::takeOut(const QSet<const Shape*>& tops, const QList<Shape*>& order)
{
    dropQueue();
    // Which stamps go, looked up once per top-level shape (its leaves are
    // side by side); the next top of the order is one without a look-up.
    std::vector<char> taken(stamps.size(), 0);
    qsizetype takenCount = 0;
    qsizetype next = 0;
    const Shape* lastTop = nullptr;
    bool lastTaken = false;
    for (size_t i = 0; i < stamps.size(); ++i) {
        if (i == 0 || stamps[i].top != lastTop) {
            lastTop = stamps[i].top;
            lastTaken = next < order.size() && order[next] == lastTop;
            if (lastTaken)
                ++next;
            else
                lastTaken = tops.contains(lastTop);
        }
        taken[i] = lastTaken ? 1 : 0;
        takenCount += lastTaken ? 1 : 0;
    }
    TakenOut out;
    out.leaves = takenCount;
    takenAt = takenCount > 0 ? qsizetype(std::find(taken.begin(), taken.end(), char(1)) - taken.begin()) : 0;
    if (takenCount == qsizetype(stamps.size()))
        takenAt = 0;
    fewTaken = takenCount > 0 && takenCount < qsizetype(stamps.size()) ? fewSideBySide(taken) : std::nullopt;
    walkFromTaken = false;
    if (takenCount > 0 && takenCount == qsizetype(stamps.size()))
        takeAll(out);
    else if (takenCount > 0)
        takeSome(taken, out);
    walk = {};
    queuedFrom = qsizetype(items.size());
    queuedWeight = 0.0;
    if (!damage.isEmpty()) {
        phase = Phase::Repairing;
        repairAt = -1;
    }
    return out;
}

void PictureContent::takeAll(TakenOut& out)
{
    // The items go as they are, in one piece; the picture keeps its backdrop
    // only, so the box of them all is painted again.
    QRectF all;
    for (const DrawItem& item : items)
        all |= item.bounds;
    addDamage(all);
    out.items = std::move(items);
    items = DrawItems();
    stamps.clear();
}

void PictureContent::takeSome(const std::vector<char>& taken, TakenOut& out)
{
    // The kept items stay where they are (moving them costs more than a
    // frame has at tens of thousands): the taken ones leave empty items
    // behind, which paint nothing and go at the next walk that makes the
    // items afresh, or at once from the end.
    size_t kept = 0;
    qsizetype keptItems = 0;
    for (size_t i = 0; i < stamps.size(); ++i) {
        const Stamp& s = stamps[i];
        if (!taken[i]) {
            stamps[kept++] = s;
            if (s.item >= 0)
                keptItems = s.item + 1;
            continue;
        }
        if (s.item < 0)
            continue;
        DrawItem& item = items[size_t(s.item)];
        addDamage(item);
        out.items.push_back(std::move(item));
        item = DrawItem();
    }
    stamps.resize(kept);
    items.resize(size_t(keptItems));
}
