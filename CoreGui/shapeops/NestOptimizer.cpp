#include "shapeops/NestOptimizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace {

NestSize itemSize(const NestItem* item)
{
    return {item->placement.w, item->placement.h};
}

// Whether every item of the ordering fits a container of the size.
bool fitsAll(GuillotinePacker& packer, const QList<NestItem*>& ordering, const NestSize& size)
{
    packer.reset(size);
    for (const NestItem* item : ordering) {
        if (!packer.insert(itemSize(item)))
            return false;
    }
    return true;
}

// One search phase: trial sizes shrink after a fit and grow after a failure
// by a step that halves after every trial (never below 1 mm); the phase ends
// with a result at the fifth fit made with a step of 1 mm or less, or without
// one once the trial passes its bound.
struct SearchPhase {
    NestSize start;
    float step;
    bool growW;
    bool growH;
    std::function<bool(const NestSize&)> beyondBound;
};

std::optional<NestSize> runPhase(GuillotinePacker& packer, const QList<NestItem*>& ordering, const SearchPhase& ph)
{
    constexpr float minStep = 1.0f;
    NestSize size = ph.start;
    float step = ph.step;
    int confirmations = 4;
    const auto grow = [&](float by) {
        if (ph.growW)
            size.w += by;
        if (ph.growH)
            size.h += by;
    };
    for (;;) {
        if (fitsAll(packer, ordering, size)) {
            if (step <= minStep) {
                if (confirmations == 0)
                    return size;
                --confirmations;
            }
            grow(-step);
        } else {
            grow(step);
            if (ph.beyondBound(size))
                return std::nullopt;
        }
        step = std::max(step * 0.5f, minStep);
    }
}

} // namespace

ContainerSearch findSmallestContainer(GuillotinePacker& packer, const QList<NestItem*>& ordering,
                                      const NestSize& target)
{
    const float W = target.w;
    const float H = target.h;
    const std::array<SearchPhase, 3> phases{{
        {{W / 2, H / 2}, W / 4, true, true, [&](const NestSize& s) { return s.w * s.h > W * H; }},
        {{W / 2, H}, W / 4, true, false, [&](const NestSize& s) { return s.w > W; }},
        {{W, H / 2}, H / 4, false, true, [&](const NestSize& s) { return s.h > H; }},
    }};
    ContainerSearch best{target, false};
    float bestArea = W * H;
    for (const SearchPhase& phase : phases) {
        const std::optional<NestSize> found = runPhase(packer, ordering, phase);
        // Phase A is bounded by the target's area only: on a target that is
        // not square it may end wider or taller than the target, which the
        // caller could not use; such a result counts as none.
        if (found && (found->w > W || found->h > H))
            continue;
        if (found && found->area() < bestArea) {
            bestArea = found->area();
            best = {*found, true};
        }
    }
    return best;
}

NestSize NestOptimizer::Execute(QList<NestItem>& items, const NestSize& target, bool allowRotate)
{
    GuillotinePacker packer;
    packer.allowRotate = allowRotate;
    // An empty or broken target (a buffer wider than the rectangle, a NaN)
    // takes nothing; the container search would never reach its bounds.
    if (!(target.w > 0.0f && target.h > 0.0f) || !std::isfinite(target.w) || !std::isfinite(target.h))
        return {};

    QList<NestItem*> base;
    for (NestItem& item : items) {
        if (2 * item.placement.w + 2 * item.placement.h > 0.0f)
            base.append(&item);
    }
    using Key = float (*)(const NestItem*);
    const std::array<Key, 5> keys{
        [](const NestItem* i) { return i->placement.w * i->placement.h; },
        [](const NestItem* i) { return 2 * i->placement.w + 2 * i->placement.h; },
        [](const NestItem* i) { return std::max(i->placement.w, i->placement.h); },
        [](const NestItem* i) { return i->placement.w; },
        [](const NestItem* i) { return i->placement.h; },
    };
    std::array<QList<NestItem*>, 5> orderings;
    for (size_t k = 0; k < keys.size(); ++k) {
        orderings[k] = base;
        std::sort(orderings[k].begin(), orderings[k].end(),
                  [key = keys[k]](const NestItem* a, const NestItem* b) { return key(a) > key(b); });
    }

    // The smallest container over all orderings; anything valid beats 16 W H.
    const QList<NestItem*>* chosen = nullptr;
    NestSize container;
    float bestArea = (4 * target.w) * (4 * target.h);
    for (const QList<NestItem*>& ordering : orderings) {
        const ContainerSearch found = findSmallestContainer(packer, ordering, target);
        if (found.valid && found.size.area() < bestArea) {
            bestArea = found.size.area();
            chosen = &ordering;
            container = found.size;
        }
    }

    if (!chosen) {
        // Nothing fits completely anywhere smaller: the ordering that places
        // the most items into the whole target (the smaller extent on a tie).
        int bestCount = -1;
        float bestUsed = std::numeric_limits<float>::max();
        for (const QList<NestItem*>& ordering : orderings) {
            packer.reset(target);
            int count = 0;
            for (const NestItem* item : ordering)
                count += packer.insert(itemSize(item)) ? 1 : 0;
            if (count > bestCount || (count == bestCount && packer.used.area() < bestUsed)) {
                bestCount = count;
                bestUsed = packer.used.area();
                chosen = &ordering;
            }
        }
        container = target;
    }

    packer.reset(container);
    for (NestItem* item : *chosen) {
        const std::optional<PackRect> p = packer.insert(itemSize(item));
        item->placement = p.value_or(PackRect{});
        item->placed = p.has_value();
    }
    return packer.used;
}
