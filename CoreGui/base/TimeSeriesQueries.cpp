#include "base/TimeSeriesQueries.h"

#include <QTimeZone>

#include <algorithm>

namespace statistics {

qint64 unitLength(int unit)
{
    switch (unit) {
    case UnitMillisecond: return 1;
    case UnitSecond: return 1000;
    case UnitMinute: return 60000;
    case UnitHour: return 3600000;
    case UnitDay: return 86400000;
    default: return 0;
    }
}

void TimeNode::aggregate()
{
    if (aggregated)
        return;
    double value = remainderValue;
    qint64 count = remainderCount;
    for (const auto& [start, child] : children) {
        child->aggregate();
        value += child->total.value;
        count += child->total.count;
    }
    total.value = value;
    total.count = count;
    aggregated = true;
}

TimeNode* TimeNode::firstAtUnit(int wanted)
{
    if (unit <= wanted)
        return nullptr;
    for (const auto& [start, child] : children) {
        if (child->unit == wanted)
            return child.get();
        if (TimeNode* found = child->firstAtUnit(wanted))
            return found;
    }
    return nullptr;
}

TimeNode* TimeNode::lastAtUnit(int wanted)
{
    if (unit <= wanted)
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->second->unit == wanted)
            return it->second.get();
        if (TimeNode* found = it->second->lastAtUnit(wanted))
            return found;
    }
    return nullptr;
}

qint64 TimeNode::countNodes() const
{
    qint64 n = 1;
    for (const auto& [start, child] : children)
        n += child->countNodes();
    return n;
}

qint64 TimeNode::estimateBytes() const
{
    constexpr qint64 nodeBytes = 88;
    constexpr qint64 childEntryBytes = 24;
    qint64 bytes = nodeBytes + childEntryBytes * qint64(children.size());
    for (const auto& [start, child] : children)
        bytes += child->estimateBytes();
    return bytes;
}

std::pair<qint64, qint64> bucketRange(int unit, const QDateTime& time)
{
    if (unit == UnitSeries)
        return {0, -1};
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(time.toMSecsSinceEpoch(), QTimeZone::utc());
    const QTime t = utc.time();
    QTime truncated;
    switch (unit) {
    case UnitMillisecond: truncated = t; break;
    case UnitSecond: truncated = QTime(t.hour(), t.minute(), t.second()); break;
    case UnitMinute: truncated = QTime(t.hour(), t.minute()); break;
    case UnitHour: truncated = QTime(t.hour(), 0); break;
    default: truncated = QTime(0, 0); break;
    }
    const qint64 start = QDateTime(utc.date(), truncated, QTimeZone::utc()).toMSecsSinceEpoch();
    return {start, start + unitLength(unit) - 1};
}

void clipSample(const TimeSample& sample, qint64 from, qint64 to, QList<TimeSample>& out)
{
    const qint64 clippedFrom = std::max(from, sample.start);
    const qint64 clippedTo = std::min(to, sample.end);
    if (clippedFrom > clippedTo)
        return; // no overlap: nothing of the sample lies in the range
    if (clippedFrom == sample.start && clippedTo == sample.end) {
        out.append(sample);
        return;
    }
    const double span = double(sample.end - sample.start);
    const double fTo = double(clippedTo - sample.start) / span;
    const double fFrom = double(clippedFrom - sample.start) / span;
    out.append({sample.value * fTo - sample.value * fFrom,
                qint64(double(sample.count) * fTo) - qint64(double(sample.count) * fFrom),
                clippedFrom, clippedTo});
}

void collectSamples(const TimeNode* node, QList<TimeSample>& out, qint64 from, qint64 to, int unit)
{
    if (!node)
        return;
    if (node->unit != UnitSeries && (node->total.end < from || node->total.start > to))
        return;
    if (node->children.empty() || node->unit == unit) {
        clipSample(node->total, from, to, out);
        return;
    }
    const qint64 firstChildStart = node->children.begin()->first;
    if (from < firstChildStart && node->remainderCount != 0)
        clipSample({node->remainderValue, node->remainderCount, node->total.start, firstChildStart - 1},
                   from, to, out);
    for (const auto& [start, child] : node->children) {
        if (start > to)
            break;
        collectSamples(child.get(), out, from, to, unit);
    }
}

QList<TimeSample> resampleSamples(const QList<TimeSample>& samples, qint64 from, qint64 to, int unit)
{
    QList<TimeSample> out;
    const qint64 step = unitLength(unit);
    if (step <= 0)
        return out; // the whole-series unit has no uniform buckets
    auto [bucketStart, bucketEnd] = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(from, QTimeZone::utc()));
    const qint64 lastStart = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(to, QTimeZone::utc())).first;
    qsizetype k = 0;
    while (bucketStart <= lastStart) {
        if (k < samples.size() && samples[k].start <= bucketEnd) {
            const TimeSample& s = samples[k];
            if (s.end < bucketStart) {
                ++k;
                continue;
            }
            // Shares of the sample before the bucket and up to its end. Only the
            // part of the sample inside the bucket counts, so a sample that
            // starts or ends inside a bucket is not counted twice; a sample of
            // a single millisecond lies wholly in its bucket.
            const double span = double(s.end - s.start);
            const double fStart = span > 0 ? double(std::max(bucketStart, s.start) - s.start) / span : 0.0;
            const double fEnd = span > 0 ? double(std::min(bucketEnd, s.end) - s.start) / span : 1.0;
            out.append({s.value * (fEnd - fStart),
                        qint64(double(s.count) * fEnd) - qint64(double(s.count) * fStart),
                        bucketStart, bucketEnd});
            const bool sampleDone = s.end <= bucketEnd;
            const bool bucketDone = s.end >= bucketEnd;
            if (sampleDone)
                ++k;
            if (bucketDone) {
                bucketStart += step;
                bucketEnd += step;
            }
        } else {
            out.append({0, 0, bucketStart, bucketEnd});
            bucketStart += step;
            bucketEnd += step;
        }
    }
    return out;
}

TimeNode* findNodeAtLevelOutward(TimeNode* node, const TimeNode* skip, int unit)
{
    for (; node; skip = node, node = node->parent) {
        for (const auto& [start, child] : node->children) {
            if (child.get() == skip)
                continue;
            if (child->unit == unit)
                return child.get();
            if (TimeNode* found = child->firstAtUnit(unit))
                return found;
        }
    }
    return nullptr;
}

QList<TimeSample> resampleStatistics(const QList<TimeSample>& series, int n)
{
    QList<TimeSample> buckets;
    if (n <= 0)
        return buckets;
    const qint64 length = series.size();
    buckets.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        // 64-bit products: a long series on a wide graph overflows 32 bits.
        const qint64 first = i * length / n;
        const qint64 end = (i + 1) * length / n;
        TimeSample bucket;
        if (first == end) {
            if (length > 0)
                bucket.start = bucket.end = series.at(qMin(first, length - 1)).start;
            buckets.append(bucket);
            continue;
        }
        for (qint64 k = first; k < end; ++k) {
            bucket.value += series.at(k).value;
            bucket.count += series.at(k).count;
        }
        if (bucket.count == 0)
            bucket.value = 0;
        bucket.start = series.at(first).start;
        bucket.end = series.at(end - 1).end;
        buckets.append(bucket);
    }
    return buckets;
}

} // namespace statistics
