#pragma once

#include "base/MPSCQueue.h"
#include "base/TimeSeries.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace statistics {

// One queued command of the store's worker thread.
struct CommandEvent {
    enum Command : int { Stop = 0, Insert = 1, Expire = 2, Run = 3 };
    int command = Stop;
    Metric series; // held until the command has run
    double value = 0;
    qint64 timeMs = 0;
    // hook-given: the queued command's own work
    std::function<void()> function;
};

// Named time series of measurements ("metrics") with queries per
// millisecond, second, minute, hour or day. Work on the series runs in the
// caller's thread (direct mode) or, between StartThread and StopThread, as
// commands of a bounded queue served by one worker thread (queued mode);
// producers block while the queue is full. Switching modes and every
// dispatch are one critical section, so no command is lost or pushed into a
// released queue, and direct-mode work from several threads runs one at a time.
class TimeStatistics : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultCapacity = 16384;

    explicit TimeStatistics(QObject* parent = nullptr);
    ~TimeStatistics() override;

    // The metric of that name, created when missing (a non-empty label
    // replaces the stored one).
    Metric AddBandwidthMetric(const QString& name, const QString& label, qint64 nowMs);
    bool MetricInsert(const Metric& series, double value, qint64 timeMs);
    void MetricExpire(const Metric& metric);
    std::shared_future<QList<TimeSample>> MetricSelect(const Metric& metric, qint64 from, qint64 to, int unit);
    // One sample per bucket of the unit from the bucket of from to that of to.
    QList<TimeSample> MetricSelectBuckets(const Metric& metric, qint64 from, qint64 to, int unit);
    std::shared_future<qint64> MetricSampleCount(const Metric& metric);
    // Writes the tree down to the unit to the debug log.
    void MetricDebug(const Metric& metric, int unit);
    bool RemoveMetric(const Metric& metric);
    // Runs the function on the metric's data in the store's context.
    void Post(const Metric& metric, std::function<void()> function);

    // capacity 0 keeps the stored one.
    bool StartThread(int capacity);
    bool StopThread();
    bool threadRunning() const { return running.load(); }

    // Expires every metric and removes the ones nobody else holds.
    void Housekeeping();
    // The metrics in name order.
    QList<Metric> metrics() const;

    // A benchmark run over the metric; nothing in the base class.
    virtual void TestCycle(const Metric& metric);

signals:
    void metricAvailabilityChange(const statistics::Metric& metric, bool available);

private:
    void dispatch(CommandEvent command);
    static void execute(CommandEvent& command);
    void workerLoop();
    int drainQueue();

    mutable QMutex mapMutex; // guards the maps and the id counter
    QMap<QString, Metric> byName;
    QMap<int, Metric> byId;
    int idCounter = 0;

    std::mutex modeMutex; // one dispatch or mode switch at a time
    std::atomic<bool> running{false};
    int capacity = defaultCapacity;
    std::shared_ptr<MPSCQueue<CommandEvent>> queue;
    std::thread worker;
};

} // namespace statistics

Q_DECLARE_METATYPE(statistics::Metric)
