#pragma once

#include "base/TimeSeriesQueries.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace statistics {

class TimeStatistics;

// How long the buckets of each unit are kept before they are folded into
// their parent: 10 s of milliseconds, 2 min of seconds, 2 h of minutes, 2
// days of hours, 100 days of days. One table for every series.
using RetentionTable = std::array<qint64, UnitSeries>;
const RetentionTable& defaultRetention();

// One named metric: a tree of buckets from the whole series (root) down to
// milliseconds. Recent samples are kept fine, older ones folded into coarser
// buckets, so memory stays bounded while a metric runs for days. Not thread
// safe: its store runs every operation in one thread at a time.
class TimeSeries
{
public:
    using ValueFormat = std::function<QString(double)>;

    TimeSeries(int id, const QString& name, const QString& label, qint64 nowMs);
    ~TimeSeries();
    TimeSeries(const TimeSeries&) = delete;
    TimeSeries& operator=(const TimeSeries&) = delete;

    // Records one sample at the time (ms since the epoch, read in UTC).
    void Insert(double value, qint64 timeMs);
    // Folds the buckets older than their unit's retention into their parents.
    void Expire(qint64 nowMs);
    // The samples over [from, to] at the unit where the tree is that fine.
    QList<TimeSample> Select(qint64 from, qint64 to, int unit);
    // Number of samples ever recorded (folded ones included).
    qint64 SampleCount();
    // Frees the tree (the series stays, empty).
    void Clear();
    // The tree from the root down to the unit, one line per node.
    QStringList Dump(int unit);

    // Formats a byte rate: the size text followed by "/sec".
    static ValueFormat BandwidthValueFormat();

    const int id;
    const QString name;
    QString label;         // guarded by the store's mutex
    // hook-given: by the code that registers the series
    ValueFormat valueFormat;
    TimeStatistics* owner = nullptr; // guarded by the store's mutex; null once removed

    int nodeCount(int unit) const { return nodeCounts[size_t(unit)]; }
    const TimeNode* root() const { return rootNode.get(); }

private:
    TimeNode* createChild(TimeNode* parent, int unit, qint64 timeMs);
    void fold(TimeNode* node);
    void forget(TimeNode* node);
    void dumpNode(const TimeNode* node, int depth, int unit, QStringList& lines);

    std::unique_ptr<TimeNode> rootNode;
    std::array<int, UnitSeries + 1> nodeCounts{};
    std::array<TimeNode*, UnitSeries + 1> oldest{};
    std::array<TimeNode*, UnitSeries + 1> newest{};
    std::array<qint64, UnitSeries> cutoff{};
    const RetentionTable& retention;
};

using Metric = std::shared_ptr<TimeSeries>;

} // namespace statistics
