// The cut order optimiser's passes: the key loop and the group, layer and
// priority keys. The scored tour is in CutOptimizerScore.cpp.
#include "job/CutOptimizer.h"

#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "shapes/Shape.h"
#include "shapes/path/PathPrefetch.h"
#include "document/UIPrefs.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <vector>
#include <cmath>
#include <map>
#include <optional>

CutOrderSettings CutOrderSettings::fromPrefs(const UIPrefs& p)
{
    CutOrderSettings s;
    s.byLayer = p.Optimize_ByLayer;
    s.byGroup = p.Optimize_ByGroup;
    s.byPriority = p.Optimize_ByPriority;
    s.whichDirection = p.Optimize_WhichDirection;
    s.innerToOuter = p.Optimize_InnerToOuter;
    s.byDirection = p.Optimize_ByDirection;
    s.reduceTravel = p.Optimize_ReduceTravel;
    s.hideBacklash = p.Optimize_HideBacklash;
    s.reduceDirChanges = p.Optimize_ReduceDirChanges;
    s.chooseCorners = p.Optimize_ChooseCorners;
    s.allowReverse = p.Optimize_AllowReverse;
    s.optimalEntryPoint = p.Optimize_OptimalEntryPoint;
    return s;
}

QList<int> CutOrderSettings::groupKeys() const
{
    QList<int> keys;
    for (int position = 0; position < 3; ++position) {
        if (byGroup == position)
            keys.append(CutOptimizer::ByGroup);
        if (byLayer == position)
            keys.append(CutOptimizer::ByLayer);
        if (byPriority == position)
            keys.append(CutOptimizer::ByPriority);
    }
    return keys;
}

int CutOrderSettings::groupFlags() const
{
    int f = 0;
    if (byDirection)
        f |= CutOptimizer::ByDirection;
    if (reduceTravel)
        f |= CutOptimizer::ReduceTravel;
    if (hideBacklash)
        f |= CutOptimizer::ReduceTravel | CutOptimizer::HideBacklash;
    return f;
}

int CutOrderSettings::finalFlags() const
{
    int f = 0;
    if (byDirection)
        f |= CutOptimizer::ByDirection;
    if (innerToOuter)
        f |= CutOptimizer::InnerFirst;
    if (reduceTravel)
        f |= CutOptimizer::ReduceTravel;
    if (hideBacklash)
        f |= CutOptimizer::BacklashSet;
    if (reduceDirChanges)
        f |= CutOptimizer::ReduceDirChanges;
    if (optimalEntryPoint)
        f |= CutOptimizer::OptimalEntryPoint;
    if (chooseCorners)
        f |= CutOptimizer::ChooseCorners;
    if (allowReverse)
        f |= CutOptimizer::AllowReverse;
    return f;
}

Point2 CutOrderSettings::preferredDirection() const
{
    if (!byDirection)
        return {1.0f, 0.0f};
    switch (whichDirection) {
    case 0:
        return {0.0f, 1.0f};
    case 1:
        return {0.0f, -1.0f};
    case 2:
        return {-1.0f, 0.0f};
    default:
        return {1.0f, 0.0f};
    }
}

void CutOptimizer::addOrderKey(int key)
{
    if (!keys.contains(key))
        keys.append(key);
}

void CutOptimizer::setGalvo(bool isGalvo)
{
    weightX = 1.0f;
    weightY = isGalvo ? 1.0f : 1.5f;
}

float CutOptimizer::weightedDistance(const Point2& a, const Point2& b) const
{
    const float dx = (b.x - a.x) * weightX;
    const float dy = (b.y - a.y) * weightY;
    return std::sqrt(dx * dx + dy * dy);
}

float CutOptimizer::directionTerm(const Point2& p) const
{
    return (target.x - std::round(p.x / band) * band) * mirroredDirection.x
        + (target.y - std::round(p.y / band) * band) * mirroredDirection.y;
}

float CutOptimizer::dirChangeCost(const Point2& start, const Point2& neighbour) const
{
    Point2 a = start - position;
    const float len2 = a.x * a.x + a.y * a.y;
    const float len = std::sqrt(len2);
    const bool moving = len2 > 0.001f;
    if (moving)
        a = Point2(a.x / len, a.y / len);
    Point2 l = neighbour - start;
    const float ll = std::sqrt(l.x * l.x + l.y * l.y);
    if (ll > 0.0f)
        l = Point2(l.x / ll, l.y / ll);
    const float t = std::clamp(len, 1.0f, 10.0f);
    const float turnIn = 1.0f - (a.x * lastDirection.x + a.y * lastDirection.y);
    const float turnOut = moving ? 1.0f - (a.x * l.x + a.y * l.y) : 0.0f;
    return 0.25f * (turnIn + turnOut) * (1.0f + 19.0f * (t - 1.0f) / 9.0f);
}

bool CutOptimizer::progressCanceled()
{
    return progress && progress->cancelled();
}

void CutOptimizer::run()
{
    canceled = false;
    mirroredDirection = Point2(mirrorX ? -preferredDirection.x : preferredDirection.x,
                               mirrorY ? -preferredDirection.y : preferredDirection.y);
    target = Point2(workArea.x / 2 + workArea.x * mirroredDirection.x,
                    workArea.y / 2 + workArea.y * mirroredDirection.y);
    if (flags & ByDirection)
        position = target;
    values.assign(size_t(items.size()), 0);

    for (int key : std::as_const(keys)) {
        qsizetype first = 0;
        while (first < items.size()) {
            qsizetype end = first + 1;
            while (end < items.size() && values[size_t(end)] == values[size_t(first)])
                ++end;
            switch (key) {
            case ByGroup:
                orderGroup(first, end);
                break;
            case ByLayer:
                orderByLayer(first, end);
                break;
            case ByPriority:
                orderByPriority(first, end);
                break;
            case ByScore:
                optimizeByScore(first, end);
                break;
            default:
                break;
            }
            first = end;
        }
        sortByOrderValue();
        if (canceled || progressCanceled()) {
            canceled = true;
            break;
        }
    }
}

int CutOptimizer::orderValue(const Shape* item) const
{
    const qsizetype i = items.indexOf(item);
    return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] : 0;
}

// A stable sort of the items and their values by value.
void CutOptimizer::sortByOrderValue()
{
    std::vector<std::pair<int, Shape*>> keyed;
    keyed.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.emplace_back(values[size_t(i)], items[i]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < items.size(); ++i) {
        values[size_t(i)] = keyed[size_t(i)].first;
        items[i] = keyed[size_t(i)].second;
    }
}

void CutOptimizer::orderGroup(qsizetype first, qsizetype end)
{
    QList<Shape*> objects;
    QHash<Shape*, Shape*> objectOf;
    for (qsizetype i = first; i < end; ++i) {
        Shape* top = topLevelOf ? topLevelOf(items[i]) : nullptr;
        objectOf.insert(items[i], top);
        if (top && !objects.contains(top))
            objects.append(top);
    }
    QHash<Shape*, int> valueOf;
    const Point2 workCentre(workArea.x / 2, workArea.y / 2);
    int next = int(first);
    while (!objects.isEmpty()) {
        qsizetype best = 0;
        float bestScore = 1e23f;
        Point2 bestCentre;
        for (qsizetype j = 0; j < objects.size(); ++j) {
            const Rect2& b = objects[j]->Bounds();
            const Point2 centre = std::isnan(b.x) ? workCentre : Point2(b.x + b.w / 2, b.y + b.h / 2);
            if (j == 0)
                bestCentre = centre;
            float score = 0.0f;
            if (flags & ReduceTravel)
                score += weightedDistance(position, centre);
            if (flags & ByDirection)
                score += directionTerm(centre);
            // Only a strictly smaller score replaces the best: with neither
            // term every score is 0 and the first remaining object wins.
            if (score < bestScore) {
                best = j;
                bestScore = score;
                bestCentre = centre;
            }
        }
        valueOf.insert(objects[best], next++);
        position = bestCentre;
        objects.removeAt(best);
    }
    for (qsizetype i = first; i < end; ++i) {
        const auto it = valueOf.constFind(objectOf.value(items[i]));
        if (it == valueOf.constEnd()) {
            qDebug() << "Couldn't assign shape order in group - this shouldn't be possible";
            continue;
        }
        values[size_t(i)] = it.value();
    }
}

namespace {

// Gives each item of [first, end) first + the rank of its key among the
// run's distinct keys, ascending. The items lie all over memory: each key is
// read once, the item asked for a few steps ahead.
template <typename KeyOf>
void orderByRank(const QList<Shape*>& items, std::vector<int>& values, qsizetype first, qsizetype end,
                 KeyOf keyOf)
{
    std::vector<std::optional<int>> keys;
    keys.reserve(size_t(end - first));
    std::map<int, int> rank;
    for (qsizetype i = first; i < end; ++i) {
        prefetchShapeAhead(items, i, end);
        const std::optional<int> k = keyOf(items[i]);
        keys.push_back(k);
        if (k)
            rank.try_emplace(*k, 0);
    }
    int next = int(first);
    for (auto& entry : rank)
        entry.second = next++;
    for (qsizetype i = first; i < end; ++i) {
        const std::optional<int>& k = keys[size_t(i - first)];
        if (!k) {
            qDebug() << "OrderByLayer: found a layer that hasn't been ordered yet - possible?";
            values[size_t(i)] = next++;
            continue;
        }
        values[size_t(i)] = rank.at(*k);
    }
}

} // namespace

void CutOptimizer::orderByLayer(qsizetype first, qsizetype end)
{
    orderByRank(items, values, first, end, [](const Shape* s) -> std::optional<int> {
        if (!s->cutSetting)
            return std::nullopt;
        return s->cutSetting->priority;
    });
}

void CutOptimizer::orderByPriority(qsizetype first, qsizetype end)
{
    orderByRank(items, values, first, end, [](const Shape* s) -> std::optional<int> { return s->cutOrder; });
}
