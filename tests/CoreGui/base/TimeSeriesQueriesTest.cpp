#include "base/TimeSeriesQueries.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace statistics;

namespace {

QDateTime utc(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 3, 14), QTime(h, m, s, ms), QTimeZone::utc());
}

std::unique_ptr<TimeNode> node(int unit, TimeSample total)
{
    auto n = std::make_unique<TimeNode>();
    n->unit = unit;
    n->total = total;
    return n;
}

} // namespace

TEST(TimeSeriesQueries, BucketRangeTruncatesToUnit)
{
    const QDateTime t = utc(12, 34, 56, 789);
    const qint64 ms = t.toMSecsSinceEpoch();
    struct Case { int unit; QDateTime start; qint64 length; };
    const Case cases[] = {
        {UnitMillisecond, t, 1},
        {UnitSecond, utc(12, 34, 56, 0), 1000},
        {UnitMinute, utc(12, 34, 0, 0), 60000},
        {UnitHour, utc(12, 0, 0, 0), 3600000},
        {UnitDay, utc(0, 0, 0, 0), 86400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto [start, end] = bucketRange(c.unit, QDateTime::fromMSecsSinceEpoch(ms)); // local-time input
        EXPECT_EQ(start, c.start.toMSecsSinceEpoch());
        EXPECT_EQ(end, start + c.length - 1);
    }
    EXPECT_EQ(bucketRange(UnitSeries, t), std::make_pair(qint64(0), qint64(-1)));
}

TEST(TimeSeriesQueries, ClipSampleSharesValueAndCountByTimeKept)
{
    const TimeSample s{10, 10, 0, 1000};
    struct Case { qint64 from, to; double value; qint64 count, start, end; };
    const Case cases[] = {
        {500, 1000, 5, 5, 500, 1000},
        {0, 499, 4.99, 4, 0, 499},
        {-100, 2000, 10, 10, 0, 1000},     // inside the range: unchanged
        {250, 750, 5, 5, 250, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QList<TimeSample> out;
        clipSample(s, c.from, c.to, out);
        ASSERT_EQ(out.size(), 1);
        EXPECT_NEAR(out[0].value, c.value, 1e-9);
        EXPECT_EQ(out[0].count, c.count);
        EXPECT_EQ(out[0].start, c.start);
        EXPECT_EQ(out[0].end, c.end);
    }
    QList<TimeSample> out;
    clipSample(s, 2000, 3000, out); // no overlap: nothing, not a reversed sample
    EXPECT_TRUE(out.isEmpty());
}

TEST(TimeSeriesQueries, CollectSamplesTakesRemainderAndChildrenAtUnit)
{
    // Root: 6 measurements before the first minute, then two minutes, the
    // second split into seconds.
    auto root = node(UnitSeries, {100, 30, 0, 179999});
    root->remainderValue = 6;
    root->remainderCount = 6;
    auto m1 = node(UnitMinute, {60, 12, 60000, 119999});
    auto m2 = node(UnitMinute, {34, 12, 120000, 179999});
    m2->children.emplace(120000, node(UnitSecond, {4, 2, 120000, 120999}));
    m2->children.emplace(150000, node(UnitSecond, {30, 10, 150000, 150999}));
    root->children.emplace(60000, std::move(m1));
    root->children.emplace(120000, std::move(m2));

    QList<TimeSample> minutes;
    collectSamples(root.get(), minutes, 30000, 179999, UnitMinute);
    ASSERT_EQ(minutes.size(), 3);
    EXPECT_EQ(minutes[0].start, 30000); // the clipped remainder
    EXPECT_EQ(minutes[0].end, 59999);
    EXPECT_EQ(minutes[0].count, 3);
    EXPECT_EQ(minutes[1].value, 60);
    EXPECT_EQ(minutes[2].value, 34);

    QList<TimeSample> seconds;
    collectSamples(root.get(), seconds, 120000, 150500, UnitSecond);
    ASSERT_EQ(seconds.size(), 2);    // the first minute does not overlap; no remainder
    EXPECT_EQ(seconds[0].value, 4);
    EXPECT_EQ(seconds[1].end, 150500);

    QList<TimeSample> none;
    collectSamples(nullptr, none, 0, 1, UnitSecond);
    EXPECT_TRUE(none.isEmpty());
}

TEST(TimeSeriesQueries, ResampleFillsUniformBuckets)
{
    const qint64 t0 = utc(10, 0, 0, 0).toMSecsSinceEpoch();
    const QList<TimeSample> empty = resampleSamples({}, t0 + 5, t0 + 2 * 60000 + 5, UnitMinute);
    ASSERT_EQ(empty.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(empty[k].value, 0);
        EXPECT_EQ(empty[k].start, t0 + k * 60000);
        EXPECT_EQ(empty[k].end, t0 + k * 60000 + 59999);
    }

    // Exactly one bucket: carried over whole. Two in one bucket: two entries.
    // A one-millisecond sample lies wholly in its bucket. A bucket left when
    // the samples run out gets a zero entry as well.
    const QList<TimeSample> samples = {{10, 4, t0, t0 + 59999},
                                       {3, 3, t0 + 60000, t0 + 60000},
                                       {5, 5, t0 + 60500, t0 + 60999}};
    const QList<TimeSample> out = resampleSamples(samples, t0, t0 + 2 * 60000, UnitMinute);
    ASSERT_EQ(out.size(), 5);
    EXPECT_DOUBLE_EQ(out[0].value, 10);
    EXPECT_EQ(out[0].count, 4);
    EXPECT_DOUBLE_EQ(out[1].value, 3);
    EXPECT_EQ(out[1].count, 3);
    EXPECT_DOUBLE_EQ(out[2].value, 5);
    EXPECT_EQ(out[1].start, out[2].start);
    EXPECT_EQ(out[3].value, 0);
    EXPECT_EQ(out[3].start, out[2].start);
    EXPECT_EQ(out[4].value, 0);
    EXPECT_EQ(out[4].start, t0 + 120000);

    // A sample across a bucket boundary is shared out, not counted twice.
    const QList<TimeSample> split = resampleSamples({{100, 100, t0 + 30000, t0 + 90000}}, t0, t0 + 60000,
                                                    UnitMinute);
    ASSERT_EQ(split.size(), 3); // the last bucket's zero entry follows
    EXPECT_NEAR(split[0].value + split[1].value, 100, 0.01);
    EXPECT_NEAR(split[0].value, 50, 0.01);
}

TEST(TimeSeriesQueries, ResampleStatisticsSumsEachBucket)
{
    QList<TimeSample> ten;
    for (int i = 0; i < 10; ++i)
        ten.append({double(i), 1, i * 100, i * 100 + 99});
    struct Case {
        const char* name;
        QList<TimeSample> series;
        int n;
        QList<TimeSample> expected;
    } cases[] = {
        {"10 into 3", ten, 3, {{0 + 1 + 2, 3, 0, 299}, {3 + 4 + 5, 3, 300, 599}, {6 + 7 + 8 + 9, 4, 600, 999}}},
        {"counts 1 and 3", {{2, 1, 0, 9}, {6, 3, 10, 19}}, 1, {{8, 4, 0, 19}}},
        {"all counts 0", {{5, 0, 0, 9}, {7, 0, 10, 19}}, 1, {{0, 0, 0, 19}}},
        {"n of 0", ten, 0, {}},
        {"negative n", ten, -2, {}},
        {"more buckets than samples", {{2, 1, 0, 9}}, 2, {{0, 0, 0, 0}, {2, 1, 0, 9}}},
    };
    for (const Case& c : cases) {
        const QList<TimeSample> got = resampleStatistics(c.series, c.n);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].value, c.expected[i].value) << c.name << " bucket " << i;
            EXPECT_EQ(got[i].count, c.expected[i].count) << c.name << " bucket " << i;
            EXPECT_EQ(got[i].start, c.expected[i].start) << c.name << " bucket " << i;
            EXPECT_EQ(got[i].end, c.expected[i].end) << c.name << " bucket " << i;
        }
    }
}

TEST(TimeSeriesQueries, ResampleStatisticsOfALongSeriesOnAWideGraph)
{
    // 3 million samples into 1000 buckets: i * L passes 2^31 from bucket 716 on.
    const int length = 3'000'000;
    QList<TimeSample> series(length, TimeSample{1, 1, 0, 0});
    const QList<TimeSample> got = resampleStatistics(series, 1000);
    ASSERT_EQ(got.size(), 1000);
    for (const TimeSample& bucket : got)
        ASSERT_EQ(bucket.count, 3000);
}

TEST(TimeSeriesQueries, FindNodeAtLevelOutwardLooksBesideThenFurtherUp)
{
    // root (series) -> days d1, d2 -> hours; d1 has hour h1 with no minutes,
    // d2 has hour h2 with minute m2.
    auto root = node(UnitSeries, {});
    const auto add = [](TimeNode* parent, qint64 key, int unit) {
        auto child = node(unit, {});
        child->parent = parent;
        TimeNode* raw = child.get();
        parent->children[key] = std::move(child);
        return raw;
    };
    TimeNode* d1 = add(root.get(), 1, UnitDay);
    TimeNode* h1 = add(d1, 1, UnitHour);
    TimeNode* h1b = add(d1, 2, UnitHour);
    TimeNode* d2 = add(root.get(), 2, UnitDay);
    TimeNode* h2 = add(d2, 1, UnitHour);
    TimeNode* m2 = add(h2, 1, UnitMinute);

    EXPECT_EQ(findNodeAtLevelOutward(d1, h1, UnitHour), h1b) << "a sibling first";
    EXPECT_EQ(findNodeAtLevelOutward(d1, h1, UnitMinute), m2) << "then the parent's other subtrees";
    EXPECT_EQ(findNodeAtLevelOutward(h1, nullptr, UnitMillisecond), nullptr) << "none up to the root";
    EXPECT_EQ(findNodeAtLevelOutward(root.get(), d1, UnitDay), d2);
}
