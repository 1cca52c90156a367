#include "base/TimeStatisticsReciever.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <atomic>
#include <thread>
#include <vector>

namespace statistics {

namespace {
constexpr int cycleSamples = 100000;
constexpr int cycleThreads = 5;
constexpr double cycleValue = 0.1;

std::atomic<int> cycleCalls{0};

// Times before the cycle's start: pairs within ten minutes and a day, then
// within a minute, then within a second.
std::vector<qint64> cycleTimes(qint64 start)
{
    auto* random = QRandomGenerator::global();
    std::vector<qint64> times;
    times.reserve(cycleSamples);
    for (int i = 0; i < cycleSamples / 4; ++i) {
        times.push_back(start - qint64(random->bounded(600000)));
        times.push_back(start - qint64(random->bounded(86400000)));
    }
    for (int i = 0; i < cycleSamples / 4; ++i)
        times.push_back(start - qint64(random->bounded(60000)));
    for (int i = 0; i < cycleSamples / 4; ++i)
        times.push_back(start - qint64(random->bounded(1000)));
    return times;
}

// Runs work(first, end) on five threads over equal shares of the samples.
template <typename Work>
void onFiveThreads(Work work)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < cycleThreads; ++i) {
        const int first = i * cycleSamples / cycleThreads;
        const int end = (i + 1) * cycleSamples / cycleThreads;
        threads.emplace_back([&work, first, end] { work(first, end); });
    }
    for (std::thread& t : threads)
        t.join();
}
} // namespace

TimeStatisticsReciever::TimeStatisticsReciever(QObject* parent) : TimeStatistics(parent)
{
    qRegisterMetaType<statistics::CountPromise>();
}

TimeStatisticsReciever::~TimeStatisticsReciever() = default;

std::unique_ptr<MetricSender> TimeStatisticsReciever::CreateSender(const Metric& metric)
{
    Q_UNUSED(metric);
    auto sender = std::make_unique<MetricSender>();
    connect(sender.get(), &MetricSender::sendSample, this, &TimeStatisticsReciever::recieveSample);
    // Always queued: a request from this thread must wait for the samples
    // queued before it, or the count misses them.
    connect(sender.get(), &MetricSender::sendRequest, this, &TimeStatisticsReciever::recieveRequest,
            Qt::QueuedConnection);
    return sender;
}

void TimeStatisticsReciever::recieveSample(const Metric& metric, double value, qlonglong timeMs)
{
    MetricInsert(metric, value, timeMs);
}

void TimeStatisticsReciever::recieveRequest(const Metric& metric, int command, int parameter,
                                            const CountPromise& reply)
{
    Q_UNUSED(command);
    Q_UNUSED(parameter);
    if (!reply)
        return;
    if (!metric) {
        reply->set_value(0);
        return;
    }
    Post(metric, [metric, reply] { reply->set_value(metric->SampleCount()); });
}

TimeStatisticsReciever::CycleResult TimeStatisticsReciever::runCycle(const Metric& metric, CycleMode mode)
{
    CycleResult result;
    result.mode = mode;
    if (result.mode == Async)
        StartThread(0);
    else
        StopThread();

    // What the metric holds already, so the check works for any metric and
    // any number of cycles.
    const qint64 before = MetricSampleCount(metric).get();
    const std::vector<qint64> times = cycleTimes(QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer clock;
    clock.start();
    switch (result.mode) {
    case Async:
        onFiveThreads([&](int first, int end) {
            for (int i = first; i < end; ++i)
                MetricInsert(metric, cycleValue, times[size_t(i)]);
        });
        break;
    case QueuedSync:
        onFiveThreads([&](int first, int end) {
            const std::unique_ptr<MetricSender> sender = CreateSender(metric);
            for (int i = first; i < end; ++i)
                emit sender->sendSample(metric, cycleValue, times[size_t(i)]);
        });
        break;
    case Sync:
        for (qint64 t : times)
            MetricInsert(metric, cycleValue, t);
        break;
    }
    result.insertUs = clock.nsecsElapsed() / 1000;
    result.inserted = cycleSamples;
    result.expected = before + cycleSamples;

    clock.restart();
    MetricExpire(metric);
    result.expireUs = clock.nsecsElapsed() / 1000;

    clock.restart();
    if (result.mode == QueuedSync) {
        const std::unique_ptr<MetricSender> sender = CreateSender(metric);
        auto promise = std::make_shared<std::promise<qint64>>();
        std::future<qint64> count = promise->get_future();
        emit sender->sendRequest(metric, 4, 0, promise);
        // The samples and the request are queued calls to this thread.
        while (count.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        result.counted = count.get();
    } else {
        result.counted = MetricSampleCount(metric).get();
    }
    result.queryUs = clock.nsecsElapsed() / 1000;
    return result;
}

void TimeStatisticsReciever::TestCycle(const Metric& metric)
{
    const CycleResult r = runCycle(metric, CycleMode(cycleCalls.fetch_add(1) % 3));
    if (r.counted == r.expected) {
        MetricDebug(metric, UnitHour);
    } else {
        qDebug().noquote() << "MISMATCH";
        MetricDebug(metric, UnitMillisecond);
    }
    const bool async = threadRunning();
    const qint64 totalUs = r.insertUs + r.expireUs + r.queryUs;
    Post(metric, [r, async, totalUs] {
        const QString mode = async ? QStringLiteral("ASYNC")
                                   : (r.mode == QueuedSync ? QStringLiteral("QSYNC") : QStringLiteral(" SYNC"));
        qDebug().noquote() << mode + QStringLiteral(" THREAD CPU: ") +
                                  QString::number(double(totalUs) / 10000.0, 'f', 2) + QLatin1Char('%');
        qDebug().noquote() << QStringLiteral("ELAPSED: expire%1us  insert%2us  query%3us")
                                  .arg(r.expireUs)
                                  .arg(r.insertUs)
                                  .arg(r.queryUs);
        qDebug().noquote() << QStringLiteral("AMORTIZED PER RECORD: %1us")
                                  .arg(double(totalUs) / double(r.inserted));
    });
}

} // namespace statistics
