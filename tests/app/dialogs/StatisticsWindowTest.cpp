#include "dialogs/StatisticsWindow.h"

#include "base/DataSizeText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

using namespace statistics;

namespace {
// A whole second, so that every second of samples fills one bucket.
const qint64 fixedNow = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000 + 500;

// Samples at n per second in each of the fifteen seconds before the current one.
void record(TimeStatistics& store, const Metric& metric, int perSecond, double value)
{
    const qint64 second = fixedNow / 1000 * 1000;
    for (int s = 1; s <= 15; ++s)
        for (int k = 0; k < perSecond; ++k)
            store.MetricInsert(metric, value, second - s * 1000 + 100 + k);
}
} // namespace

TEST(StatisticsWindow, ShowsEveryMetricWithItsRate)
{
    TimeStatistics store;
    const qint64 now = fixedNow;
    const Metric quiet = store.AddBandwidthMetric(QStringLiteral("a.quiet"), QStringLiteral("Quiet camera"), now);
    const Metric slow = store.AddBandwidthMetric(QStringLiteral("b.slow"), QStringLiteral("Slow camera"), now);
    const Metric busy = store.AddBandwidthMetric(QStringLiteral("c.busy"), QStringLiteral("Busy camera"), now);
    record(store, slow, 5, 2048);
    record(store, busy, 150, 1);

    StatisticsWindow window(store);
    window.clock = [] { return fixedNow; };
    window.ShowWindow(nullptr);
    ASSERT_TRUE(window.window());
    QCoreApplication::processEvents(); // lays the rows out, so the graphs have a size
    window.UpdateWindow();
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Statistics"));
    EXPECT_TRUE(window.window()->isVisible());

    const MetricDisplayRow* q = window.row(quiet);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->rate->text(), QStringLiteral("0 updates/sec"));
    EXPECT_EQ(q->value->text(), QStringLiteral("0 Bytes/sec"));
    EXPECT_FALSE(q->rate->isEnabled());
    EXPECT_EQ(window.row(slow)->rate->text(), QStringLiteral("5.0 updates/sec"));
    EXPECT_EQ(window.row(slow)->value->text(), QStringLiteral("10 KB/sec")); // 10.0 is not below 10
    EXPECT_EQ(window.row(busy)->rate->text(), QStringLiteral("150 updates/sec"));

    // A quiet metric's graph is all background.
    const QImage graph = q->graph->pixmap().toImage();
    ASSERT_FALSE(graph.isNull());
    EXPECT_EQ(graph.pixelColor(graph.width() / 2, graph.height() / 2), QColor::fromRgb(9));

    // Showing again while visible builds nothing new.
    QDialog* first = window.window();
    window.ShowWindow(nullptr);
    EXPECT_EQ(window.window(), first);
    EXPECT_EQ(window.row(quiet), q);
}

TEST(StatisticsWindow, AMetricNobodyHoldsLeavesAtTheNextTick)
{
    TimeStatistics store;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Metric kept = store.AddBandwidthMetric(QStringLiteral("kept"), QStringLiteral("Kept"), now);
    Metric dropped = store.AddBandwidthMetric(QStringLiteral("dropped"), QStringLiteral("Dropped"), now);
    StatisticsWindow window(store);
    window.ShowWindow(nullptr);
    ASSERT_TRUE(window.row(dropped));
    const TimeSeries* gone = dropped.get();
    QSignalSpy availability(&store, &TimeStatistics::metricAvailabilityChange);
    dropped.reset();

    store.Housekeeping(); // the one-second tick
    window.UpdateWindow();
    ASSERT_EQ(availability.size(), 1);
    EXPECT_FALSE(availability.at(0).at(1).toBool());
    EXPECT_EQ(store.metrics(), QList<Metric>{kept});
    EXPECT_TRUE(window.row(kept));
    int rowsOfGone = 0;
    for (const Metric& m : store.metrics())
        rowsOfGone += m.get() == gone;
    EXPECT_EQ(rowsOfGone, 0);
}

TEST(StatisticsWindow, DataSizeTexts)
{
    struct Case {
        double bytes;
        const char* text;
    };
    const Case cases[] = {
        {1536, "1.5 KB"}, {20480, "20 KB"}, {512, "512 Bytes"}, {0, "0 Bytes"},
        {1048576 * 3.5, "3.5 MB"}, {1024 * 9.5, "9.5 KB"}, {1099511627776.0 * 12, "12 TB"}, {1073741824.0, "1.0 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDataSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    EXPECT_EQ(TimeSeries::BandwidthValueFormat()(1536), QStringLiteral("1.5 KB/sec"));
}

TEST(StatisticsWindow, DrawGraphFillsColumnsByValue)
{
    QImage image(4, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Values 0, 5, 10 and an empty bucket.
    const QList<TimeSample> samples = {{0, 1, 0, 0}, {5, 1, 1, 1}, {10, 1, 2, 2}, {0, 0, 3, 3}};
    DrawGraph(samples, painter, image.rect(), Qt::red, Qt::green, QColor(), true);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::red)) << "value 0: background all the way";
    EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 8), QColor(Qt::green)) << "value 5: bar from the middle down";
    EXPECT_EQ(image.pixelColor(2, 3), QColor(Qt::green)) << "value 10: full height";
    EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::black)) << "an empty bucket draws nothing";

    QImage untouched(4, 10, QImage::Format_ARGB32);
    untouched.fill(Qt::black);
    QPainter p2(&untouched);
    DrawGraph({{3, 1, 0, 0}, {3, 1, 1, 1}}, p2, untouched.rect(), Qt::red, Qt::green, Qt::blue, false);
    p2.end();
    EXPECT_EQ(untouched.pixelColor(0, 0), QColor(Qt::black)) << "equal values draw nothing";
}
