#pragma once

#include <QDateTime>
#include <QList>

#include <map>
#include <memory>
#include <utility>

namespace statistics {

// A measured quantity over a time span: value is the sum over the span, count
// the number of measurements; start and end are inclusive epoch milliseconds.
struct TimeSample {
    double value = 0;
    qint64 count = 0;
    qint64 start = 0;
    qint64 end = 0;
};

// Bucket units of the statistics trees.
enum TimeUnit : int {
    UnitMillisecond = 0,
    UnitSecond = 1,
    UnitMinute = 2,
    UnitHour = 3,
    UnitDay = 4,
    UnitSeries = 5, // the root of a tree: no fixed length
};

// Length of a bucket in milliseconds; 0 for the whole-series unit.
qint64 unitLength(int unit);

// One node of a bucket tree: its total, its unit, its children of the next
// finer unit keyed by start, and its own samples (those too old for a finer
// unit, and children folded into it). Keys are start times at every unit, so
// children come in time order across month and year ends.
struct TimeNode {
    TimeSample total; // of the whole subtree while aggregated is set
    int unit = UnitSeries;
    std::map<qint64, std::unique_ptr<TimeNode>> children;
    double remainderValue = 0; // own samples
    qint64 remainderCount = 0;
    TimeNode* parent = nullptr;
    bool aggregated = false;
    bool folded = false; // expired children or late samples went into this node

    // Makes total the own samples plus every child's aggregated total.
    void aggregate();
    // The first or last node of the unit below this one, in time order.
    TimeNode* firstAtUnit(int wanted);
    TimeNode* lastAtUnit(int wanted);
    // Nodes of the subtree, this one included.
    qint64 countNodes() const;
    // Memory estimate of the subtree: per node and per child entry.
    qint64 estimateBytes() const;
};

// The bucket of the given unit that holds the time (UTC); unit 5 gives (0, -1).
std::pair<qint64, qint64> bucketRange(int unit, const QDateTime& time);

// Appends the part of the sample that lies in [from, to], sharing value and
// count out in proportion to the time kept.
void clipSample(const TimeSample& sample, qint64 from, qint64 to, QList<TimeSample>& out);

// Appends the samples of the tree under node that cover [from, to], taken at
// the given unit where the tree is that fine.
void collectSamples(const TimeNode* node, QList<TimeSample>& out, qint64 from, qint64 to, int unit);

// Spreads the samples (in time order) over uniform buckets of the unit from the
// bucket of from to the bucket of to. Each (sample, bucket) pair gives its own
// entry; a bucket without samples gives a zero entry.
QList<TimeSample> resampleSamples(const QList<TimeSample>& samples, qint64 from, qint64 to, int unit);

// The first node of the unit in the subtrees beside the one the search came
// from (skip, a child of node), then ever further up: the parent's other
// children, and so on to the root. None when the tree has no such node.
TimeNode* findNodeAtLevelOutward(TimeNode* node, const TimeNode* skip, int unit);

// Fits a series into n buckets (the statistics graph: one per pixel). Bucket
// i merges samples i*L/n up to (i+1)*L/n - 1 of the L samples: their values
// and counts summed, from the first one's start to the last one's end. A
// bucket that merges nothing (n above L) is an empty sample at the start of
// the sample it would begin with. n <= 0 gives nothing.
QList<TimeSample> resampleStatistics(const QList<TimeSample>& series, int n);

} // namespace statistics
