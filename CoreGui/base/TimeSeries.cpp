#include "base/TimeSeries.h"

#include "base/DataSizeText.h"

#include <QTimeZone>

namespace statistics {

const RetentionTable& defaultRetention()
{
    static const RetentionTable table = {10000, 120000, 7200000, 172800000, 8640000000};
    return table;
}

TimeSeries::TimeSeries(int id, const QString& name, const QString& label, qint64 nowMs)
    : id(id)
    , name(name)
    , label(label)
    , rootNode(std::make_unique<TimeNode>())
    , retention(defaultRetention())
{
    rootNode->total.start = 0;
    rootNode->total.end = -1;
    nodeCounts[UnitSeries] = 1;
    oldest[UnitSeries] = newest[UnitSeries] = rootNode.get();
    for (int unit = 0; unit < UnitSeries; ++unit)
        cutoff[size_t(unit)] = nowMs - retention[size_t(unit)];
}

TimeSeries::~TimeSeries() = default;

TimeNode* TimeSeries::createChild(TimeNode* parent, int unit, qint64 timeMs)
{
    const auto [start, end] = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(timeMs, QTimeZone::utc()));
    auto child = std::make_unique<TimeNode>();
    child->unit = unit;
    child->total.start = start;
    child->total.end = end;
    child->parent = parent;
    TimeNode* node = child.get();
    parent->children.emplace(start, std::move(child));
    ++nodeCounts[size_t(unit)];
    if (!oldest[size_t(unit)] || start < oldest[size_t(unit)]->total.start)
        oldest[size_t(unit)] = node;
    if (!newest[size_t(unit)] || start > newest[size_t(unit)]->total.start)
        newest[size_t(unit)] = node;
    return node;
}

void TimeSeries::Insert(double value, qint64 timeMs)
{
    // Start at the finest newest bucket that holds the time: the usual case
    // of samples arriving in order walks no tree at all.
    TimeNode* node = rootNode.get();
    for (int unit = 0; unit < UnitSeries; ++unit) {
        const TimeNode* n = newest[size_t(unit)];
        if (n && n->total.start <= timeMs && timeMs <= n->total.end) {
            node = newest[size_t(unit)];
            break;
        }
    }
    while (node->unit > UnitMillisecond) {
        const int unit = node->unit - 1;
        const qint64 key = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(timeMs, QTimeZone::utc())).first;
        const auto it = node->children.find(key);
        if (it != node->children.end()) {
            node = it->second.get();
            continue;
        }
        if (timeMs < cutoff[size_t(unit)]) {
            node->folded = true; // too old for that unit: kept in the coarser bucket
            break;
        }
        node = createChild(node, unit, timeMs);
    }
    ++node->remainderCount;
    node->remainderValue += value;
    if (node->aggregated) {
        ++node->total.count;
        node->total.value += value;
    }
    // Every ancestor's total is stale now (new buckets were created below
    // aggregated ones, so stopping at the first stale one is not enough).
    for (TimeNode* up = node->parent; up; up = up->parent)
        up->aggregated = false;
}

void TimeSeries::forget(TimeNode* node)
{
    const size_t unit = size_t(node->unit);
    --nodeCounts[unit];
    if (oldest[unit] == node)
        oldest[unit] = nullptr;
    if (newest[unit] == node)
        newest[unit] = nullptr;
}

void TimeSeries::fold(TimeNode* node)
{
    // Bottom-up: each child's own values already hold its descendants'.
    for (auto& [start, child] : node->children) {
        fold(child.get());
        node->remainderValue += child->remainderValue;
        node->remainderCount += child->remainderCount;
        forget(child.get());
    }
    node->children.clear();
}

void TimeSeries::Expire(qint64 nowMs)
{
    for (int unit = 0; unit < UnitSeries; ++unit)
        cutoff[size_t(unit)] = nowMs - retention[size_t(unit)];
    for (int unit = 0; unit < UnitSeries; ++unit) {
        const size_t u = size_t(unit);
        while (oldest[u] && oldest[u]->total.end < cutoff[u]) {
            TimeNode* node = oldest[u];
            TimeNode* parent = node->parent;
            fold(node);
            // The parent's aggregated total stays right: the node's samples
            // only move from a child into the parent's own values.
            parent->remainderValue += node->remainderValue;
            parent->remainderCount += node->remainderCount;
            parent->folded = true;
            forget(node);
            parent->children.erase(node->total.start);
            for (int finer = 0; finer <= unit; ++finer) {
                oldest[size_t(finer)] = rootNode->firstAtUnit(finer);
                if (!newest[size_t(finer)])
                    newest[size_t(finer)] = rootNode->lastAtUnit(finer);
            }
        }
    }
}

QList<TimeSample> TimeSeries::Select(qint64 from, qint64 to, int unit)
{
    rootNode->aggregate();
    QList<TimeSample> out;
    collectSamples(rootNode.get(), out, from, to, unit);
    return out;
}

qint64 TimeSeries::SampleCount()
{
    rootNode->aggregate();
    return rootNode->total.count;
}

void TimeSeries::Clear()
{
    rootNode->children.clear();
    rootNode->remainderValue = 0;
    rootNode->remainderCount = 0;
    rootNode->aggregated = false;
    nodeCounts.fill(0);
    nodeCounts[UnitSeries] = 1;
    oldest.fill(nullptr);
    newest.fill(nullptr);
    oldest[UnitSeries] = newest[UnitSeries] = rootNode.get();
}

void TimeSeries::dumpNode(const TimeNode* node, int depth, int unit, QStringList& lines)
{
    const auto text = [node](qint64 ms) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        return node->unit < UnitDay ? t.time().toString() : t.toString();
    };
    QString line = QString(depth * 2, QLatin1Char(' ')) + text(node->total.start) + QStringLiteral(" - ") +
                   text(node->total.end) + QLatin1Char(' ');
    if (node->unit == unit)
        line += QStringLiteral("(%1)").arg(node->countNodes());
    line += node->folded ? QStringLiteral("# ") : QStringLiteral(": ");
    line += QStringLiteral("%1 %2").arg(node->total.count).arg(node->total.value);
    lines.append(line);
    if (node->unit > unit)
        for (const auto& [start, child] : node->children)
            dumpNode(child.get(), depth + 1, unit, lines);
}

QStringList TimeSeries::Dump(int unit)
{
    rootNode->aggregate();
    QStringList lines;
    dumpNode(rootNode.get(), 0, unit, lines);
    return lines;
}

TimeSeries::ValueFormat TimeSeries::BandwidthValueFormat()
{
    return [](double bytes) { return formatDataSize(bytes) + QStringLiteral("/sec"); };
}

} // namespace statistics
