#include "base/TimeStatistics.h"
#include "base/TimeStatisticsReciever.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <atomic>
#include <thread>
#include <vector>

using namespace statistics;

namespace {
qint64 utcMs(int year, int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

const qint64 t0 = utcMs(2026, 3, 14, 12, 30, 15, 200);

// The children of a node, in key order.
QList<const TimeNode*> childrenOf(const TimeNode* node)
{
    QList<const TimeNode*> out;
    for (const auto& [start, child] : node->children)
        out.append(child.get());
    return out;
}

// Descends through the only child of each level down to the unit.
const TimeNode* onlyPathTo(const TimeNode* node, int unit)
{
    while (node && node->unit > unit)
        node = node->children.size() == 1 ? node->children.begin()->second.get() : nullptr;
    return node;
}
} // namespace

TEST(TimeSeries, SamplesOneMillisecondApartShareTheirSecond)
{
    TimeSeries series(1, "m", "M", t0);
    series.Insert(1.5, t0);
    series.Insert(2.5, t0 + 1);
    EXPECT_EQ(series.nodeCount(UnitMillisecond), 2);
    EXPECT_EQ(series.nodeCount(UnitSecond), 1);
    const TimeNode* second = onlyPathTo(series.root(), UnitSecond);
    ASSERT_TRUE(second);
    const auto ms = childrenOf(second);
    ASSERT_EQ(ms.size(), 2);
    EXPECT_EQ(ms[0]->total.start, t0);
    EXPECT_EQ(ms[1]->total.start, t0 + 1);
    EXPECT_EQ(series.SampleCount(), 2);
}

TEST(TimeSeries, ALateSampleLandsInTheCoarserBucketMarkedFolded)
{
    TimeSeries series(1, "m", "M", t0);
    series.Insert(1, t0 - 30000); // older than the 10 s of milliseconds, within 2 min of seconds
    EXPECT_EQ(series.nodeCount(UnitMillisecond), 0);
    const TimeNode* second = onlyPathTo(series.root(), UnitSecond);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->folded);
    EXPECT_EQ(second->remainderCount, 1);
}

TEST(TimeSeries, ExpiryFoldsMillisecondsAndKeepsCountAndSum)
{
    TimeSeries series(1, "m", "M", t0);
    for (int i = 0; i < 50; ++i)
        series.Insert(0.5, t0 + i * 37);
    const QList<TimeSample> before = series.Select(t0 - 1000, t0 + 5000, UnitSecond);
    series.Expire(t0 + 50 * 37 + 11000);
    EXPECT_EQ(series.nodeCount(UnitMillisecond), 0);
    EXPECT_EQ(series.SampleCount(), 50);
    const QList<TimeSample> after = series.Select(t0 - 1000, t0 + 5000, UnitSecond);
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].count, before[i].count);
        EXPECT_DOUBLE_EQ(after[i].value, before[i].value);
    }
    // Much later only the root keeps them.
    series.Expire(t0 + 200LL * 86400000);
    for (int unit = UnitMillisecond; unit < UnitSeries; ++unit)
        EXPECT_EQ(series.nodeCount(unit), 0) << unit;
    EXPECT_EQ(series.SampleCount(), 50);
    EXPECT_EQ(series.root()->remainderCount, 50);
    series.Insert(1, t0 + 200LL * 86400000); // the tree grows again after a full fold
    EXPECT_EQ(series.SampleCount(), 51);
    EXPECT_EQ(series.nodeCount(UnitMillisecond), 1);
}

TEST(TimeSeries, YearEndComesBackInTimeOrder)
{
    const qint64 newYear = utcMs(2026, 1, 1, 0, 0, 0, 100);
    const qint64 oldYear = utcMs(2025, 12, 31, 23, 59, 59, 900);
    for (const int unit : {int(UnitMillisecond), int(UnitDay)}) {
        SCOPED_TRACE(unit);
        TimeSeries series(1, "m", "M", newYear);
        series.Insert(2, newYear); // the new year first
        series.Insert(1, oldYear);
        // Whole days, so that day buckets are not clipped.
        const QList<TimeSample> samples =
            series.Select(utcMs(2025, 12, 31, 0, 0, 0, 0), utcMs(2026, 1, 1, 23, 59, 59, 999), unit);
        ASSERT_EQ(samples.size(), 2);
        EXPECT_LT(samples[0].start, samples[1].start);
        EXPECT_DOUBLE_EQ(samples[0].value, 1);
        EXPECT_DOUBLE_EQ(samples[1].value, 2);
    }
}

TEST(TimeStatistics, AddingAMetricTwiceGivesTheSameSeriesAndOneSignal)
{
    TimeStatistics store;
    QSignalSpy availability(&store, &TimeStatistics::metricAvailabilityChange);
    const Metric first = store.AddBandwidthMetric("cam1.rx", "Camera 1", t0);
    const Metric again = store.AddBandwidthMetric("cam1.rx", "Camera 1 (USB)", t0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->label, QStringLiteral("Camera 1 (USB)"));
    EXPECT_EQ(availability.size(), 1);
    store.AddBandwidthMetric("cam1.rx", QString(), t0);
    EXPECT_EQ(first->label, QStringLiteral("Camera 1 (USB)")) << "an empty label keeps the stored one";
    EXPECT_EQ(store.AddBandwidthMetric("cam2.rx", "Camera 2", t0)->id, 2);
}

TEST(TimeStatistics, RemovingBelongsToTheOwningStoreOnly)
{
    TimeStatistics store;
    TimeStatistics other;
    const Metric metric = store.AddBandwidthMetric("m", "M", t0);
    store.MetricInsert(metric, 1, t0);
    EXPECT_FALSE(other.RemoveMetric(metric));
    EXPECT_EQ(metric->owner, &store);
    EXPECT_EQ(store.MetricSampleCount(metric).get(), 1);
    EXPECT_TRUE(store.RemoveMetric(metric));
    EXPECT_EQ(metric->owner, nullptr);
    EXPECT_TRUE(store.metrics().isEmpty());
    EXPECT_FALSE(store.RemoveMetric(metric));
}

TEST(TimeStatistics, BucketsOfAnEmptyMinuteAreOnePerSecondAndZero)
{
    TimeStatistics store;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Metric metric = store.AddBandwidthMetric("m", "M", now);
    const QList<TimeSample> buckets = store.MetricSelectBuckets(metric, now - 60000, now - 1000, UnitSecond);
    ASSERT_EQ(buckets.size(), 60);
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        EXPECT_EQ(buckets[i].count, 0);
        EXPECT_EQ(buckets[i].end - buckets[i].start, 999);
        if (i > 0) {
            EXPECT_EQ(buckets[i].start, buckets[i - 1].start + 1000);
        }
    }
}

TEST(TimeStatistics, SeveralSamplesInOneBucketAreOneBucket)
{
    TimeStatistics store;
    const qint64 second = t0 / 1000 * 1000;
    const Metric metric = store.AddBandwidthMetric("m", "M", second);
    for (int k = 0; k < 4; ++k)
        store.MetricInsert(metric, 10, second + 100 + k * 200);
    const QList<TimeSample> buckets = store.MetricSelectBuckets(metric, second - 1000, second + 1000, UnitSecond);
    ASSERT_EQ(buckets.size(), 3);
    EXPECT_EQ(buckets[1].count, 4);
    EXPECT_DOUBLE_EQ(buckets[1].value, 40);
    EXPECT_EQ(buckets[0].count + buckets[2].count, 0);
}

TEST(TimeStatistics, StoppingTheThreadWhileFiveThreadsPushLosesNothing)
{
    MessageCapture capture; // the worker's start and stop lines
    TimeStatistics store;
    EXPECT_TRUE(store.StopThread()) << "direct mode: returns at once";
    const Metric metric = store.AddBandwidthMetric("m", "M", t0);
    ASSERT_TRUE(store.StartThread(64)); // small, so producers block on a full queue
    ASSERT_TRUE(store.threadRunning());
    constexpr int perThread = 20000;
    std::atomic<int> pushed{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 5; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < perThread; ++i) {
                store.MetricInsert(metric, 1, t0 - (i % 5000) * 7 - p);
                ++pushed;
            }
        });
    }
    while (pushed.load() < 5 * perThread / 4)
        std::this_thread::yield();
    EXPECT_TRUE(store.StopThread()); // the rest goes direct, one at a time
    EXPECT_FALSE(store.threadRunning());
    for (std::thread& t : producers)
        t.join();
    EXPECT_EQ(store.MetricSampleCount(metric).get(), 5 * perThread);
    EXPECT_TRUE(capture.messages().contains("TimeStatistics thread stopped"));
}

TEST(TimeStatistics, QueuedModeAnswersQueriesFromTheWorker)
{
    TimeStatistics store;
    const Metric metric = store.AddBandwidthMetric("m", "M", t0);
    store.StartThread(0);
    for (int i = 0; i < 1000; ++i)
        store.MetricInsert(metric, 0.25, t0 + i);
    EXPECT_EQ(store.MetricSampleCount(metric).get(), 1000);
    const QList<TimeSample> all = store.MetricSelect(metric, t0, t0 + 999, UnitMillisecond).get();
    ASSERT_EQ(all.size(), 1000);
    double sum = 0;
    for (const TimeSample& s : all)
        sum += s.value;
    EXPECT_DOUBLE_EQ(sum, 250);
    MessageCapture capture;
    store.MetricDebug(metric, UnitSecond);
    store.StopThread();
    const QStringList lines = capture.messages();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "TREE:");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("TOTAL NODES:"); }));
}

TEST(TimeStatisticsReciever, EveryModeOfTheCycleCountsEverySample)
{
    MessageCapture capture;
    TimeStatisticsReciever store;
    const Metric metric = store.AddBandwidthMetric("bench", "Bench", QDateTime::currentMSecsSinceEpoch());
    const TimeStatisticsReciever::CycleMode modes[] = {TimeStatisticsReciever::Sync,
                                                       TimeStatisticsReciever::QueuedSync,
                                                       TimeStatisticsReciever::Async};
    for (const auto mode : modes) {
        const TimeStatisticsReciever::CycleResult r = store.runCycle(metric, mode);
        EXPECT_EQ(r.inserted, 100000);
        EXPECT_EQ(r.counted, r.expected) << "mode " << mode;
    }
    EXPECT_EQ(store.threadRunning(), true) << "the last mode leaves the worker running";

    // TestCycle takes the modes in turn, over the process's calls (whichever an earlier case
    // left next), and writes its check and timings: three calls go through all three.
    capture.clear();
    for (int call = 0; call < 3; ++call)
        store.TestCycle(metric);
    store.StopThread();
    const QStringList lines = capture.messages();
    EXPECT_FALSE(lines.contains("MISMATCH"));
    for (const char* mode : {" SYNC", "QSYNC", "ASYNC"})
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^%1 THREAD CPU: ").arg(QLatin1String(mode)))).size(), 1)
            << mode << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^AMORTIZED PER RECORD: "))).size(), 3);
}
