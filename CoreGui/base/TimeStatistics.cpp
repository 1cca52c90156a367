#include "base/TimeStatistics.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>
#include <QTimeZone>

namespace statistics {

namespace {
void log(const QString& line)
{
    qDebug().noquote() << line;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

TimeStatistics::TimeStatistics(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<statistics::Metric>();
}

TimeStatistics::~TimeStatistics()
{
    StopThread();
    QMutexLocker lock(&mapMutex);
    for (const Metric& metric : std::as_const(byId))
        metric->owner = nullptr; // held elsewhere, they stay valid as data
}

void TimeStatistics::execute(CommandEvent& command)
{
    switch (command.command) {
    case CommandEvent::Insert:
        command.series->Insert(command.value, command.timeMs);
        break;
    case CommandEvent::Expire:
        command.series->Expire(nowMs());
        break;
    case CommandEvent::Run:
        if (command.function)
            command.function();
        break;
    case CommandEvent::Stop:
        break;
    default:
        // Skipped, not fatal: a stopped worker would leave every producer
        // blocked on the full queue.
        log(QStringLiteral("unknown commands in statistics queue"));
        break;
    }
}

void TimeStatistics::dispatch(CommandEvent command)
{
    std::lock_guard lock(modeMutex);
    if (running.load())
        queue->push(std::move(command));
    else
        execute(command);
}

void TimeStatistics::workerLoop()
{
    log(QStringLiteral("TimeStatistics thread started"));
    for (;;) {
        queue->acquireUsed();
        CommandEvent command = queue->pop();
        if (command.command == CommandEvent::Stop)
            break;
        execute(command);
    }
    log(QStringLiteral("TimeStatistics thread stopped"));
}

int TimeStatistics::drainQueue()
{
    int executed = 0;
    while (queue->tryAcquireUsed()) {
        CommandEvent command = queue->pop();
        if (command.command == CommandEvent::Stop)
            continue;
        execute(command);
        ++executed;
    }
    return executed;
}

bool TimeStatistics::StartThread(int newCapacity)
{
    std::lock_guard lock(modeMutex);
    if (running.load())
        return true;
    if (newCapacity > 0)
        capacity = newCapacity;
    queue = std::make_shared<MPSCQueue<CommandEvent>>(capacity);
    worker = std::thread([this] { workerLoop(); });
    running.store(true);
    return true;
}

bool TimeStatistics::StopThread()
{
    std::lock_guard lock(modeMutex);
    if (!running.load())
        return true;
    running.store(false);
    queue->push(CommandEvent{});
    worker.join();
    // Producers wait on the mode lock meanwhile, so this drain sees every
    // command that was ever pushed.
    if (drainQueue() > 0)
        log(QStringLiteral("TimeStatistics queue drained."));
    queue.reset();
    return true;
}

Metric TimeStatistics::AddBandwidthMetric(const QString& name, const QString& label, qint64 now)
{
    Metric metric;
    {
        QMutexLocker lock(&mapMutex);
        if (const Metric existing = byName.value(name)) {
            if (!label.isEmpty())
                existing->label = label;
            return existing;
        }
        metric = std::make_shared<TimeSeries>(++idCounter, name, label, now);
        metric->valueFormat = TimeSeries::BandwidthValueFormat();
        metric->owner = this;
        byName.insert(name, metric);
        byId.insert(metric->id, metric);
    }
    emit metricAvailabilityChange(metric, true);
    return metric;
}

bool TimeStatistics::MetricInsert(const Metric& series, double value, qint64 timeMs)
{
    if (!series)
        return false;
    CommandEvent command;
    command.command = CommandEvent::Insert;
    command.series = series;
    command.value = value;
    command.timeMs = timeMs;
    dispatch(std::move(command));
    return true;
}

void TimeStatistics::MetricExpire(const Metric& metric)
{
    if (!metric)
        return;
    CommandEvent command;
    command.command = CommandEvent::Expire;
    command.series = metric;
    dispatch(std::move(command));
}

void TimeStatistics::Post(const Metric& metric, std::function<void()> function)
{
    CommandEvent command;
    command.command = CommandEvent::Run;
    command.series = metric;
    command.function = std::move(function);
    dispatch(std::move(command));
}

std::shared_future<QList<TimeSample>> TimeStatistics::MetricSelect(const Metric& metric, qint64 from, qint64 to,
                                                                   int unit)
{
    auto promise = std::make_shared<std::promise<QList<TimeSample>>>();
    std::shared_future<QList<TimeSample>> result = promise->get_future().share();
    if (!metric) {
        promise->set_value({});
        return result;
    }
    Post(metric, [metric, promise, from, to, unit] { promise->set_value(metric->Select(from, to, unit)); });
    return result;
}

QList<TimeSample> TimeStatistics::MetricSelectBuckets(const Metric& metric, qint64 from, qint64 to, int unit)
{
    const qint64 first = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(from, QTimeZone::utc())).first;
    const qint64 last = bucketRange(unit, QDateTime::fromMSecsSinceEpoch(to, QTimeZone::utc())).second;
    const QList<TimeSample> selected = MetricSelect(metric, first, last, unit).get();
    // The resampler gives one entry per (sample, bucket) pair: add them up
    // so that every bucket is one sample.
    QList<TimeSample> buckets;
    for (const TimeSample& s : resampleSamples(selected, first, last, unit)) {
        if (!buckets.isEmpty() && buckets.last().start == s.start) {
            buckets.last().value += s.value;
            buckets.last().count += s.count;
        } else {
            buckets.append(s);
        }
    }
    return buckets;
}

std::shared_future<qint64> TimeStatistics::MetricSampleCount(const Metric& metric)
{
    auto promise = std::make_shared<std::promise<qint64>>();
    std::shared_future<qint64> result = promise->get_future().share();
    if (!metric) {
        promise->set_value(0);
        return result;
    }
    Post(metric, [metric, promise] { promise->set_value(metric->SampleCount()); });
    return result;
}

void TimeStatistics::MetricDebug(const Metric& metric, int unit)
{
    if (!metric)
        return;
    Post(metric, [metric, unit] {
        log(QStringLiteral("TREE:"));
        for (const QString& line : metric->Dump(unit))
            log(line);
        constexpr qint64 seriesBytes = 320;
        log(QStringLiteral("TOTAL NODES:%1  BYTES:%2")
                .arg(metric->root()->countNodes())
                .arg(metric->root()->estimateBytes() + seriesBytes));
    });
}

bool TimeStatistics::RemoveMetric(const Metric& metric)
{
    {
        QMutexLocker lock(&mapMutex);
        if (!metric || metric->owner != this || metric->id == 0 || !byId.contains(metric->id))
            return false;
        metric->owner = nullptr;
        byId.remove(metric->id);
        byName.remove(metric->name);
    }
    Post(metric, [metric] { metric->Clear(); });
    emit metricAvailabilityChange(metric, false);
    return true;
}

QList<Metric> TimeStatistics::metrics() const
{
    QMutexLocker lock(&mapMutex);
    return byName.values();
}

void TimeStatistics::Housekeeping()
{
    const QList<Metric> all = metrics();
    QList<Metric> unused;
    for (const Metric& metric : all) {
        // Held by the two maps and the list above only: nobody else wants it.
        // Read before the expiry, whose queued command holds it too.
        const bool nobodyElse = metric.use_count() <= 3;
        MetricExpire(metric);
        if (nobodyElse)
            unused.append(metric);
    }
    for (const Metric& metric : std::as_const(unused))
        RemoveMetric(metric);
}

void TimeStatistics::TestCycle(const Metric& metric)
{
    Q_UNUSED(metric);
}

} // namespace statistics
