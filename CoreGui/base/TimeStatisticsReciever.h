#pragma once

#include "base/TimeStatistics.h"

#include <QObject>

#include <future>
#include <memory>

namespace statistics {

using CountPromise = std::shared_ptr<std::promise<qint64>>;

// Lets a thread without access to the store record samples and ask for the
// sample count through queued calls to a TimeStatisticsReciever.
class MetricSender : public QObject
{
    Q_OBJECT
signals:
    void sendSample(const statistics::Metric& metric, double value, qlonglong timeMs);
    void sendRequest(const statistics::Metric& metric, int command, int parameter,
                     const statistics::CountPromise& reply);
};

// The camera service's store: receives samples and count requests from
// senders, and benchmarks itself in three modes (TestCycle).
class TimeStatisticsReciever : public TimeStatistics
{
    Q_OBJECT
public:
    explicit TimeStatisticsReciever(QObject* parent = nullptr);
    ~TimeStatisticsReciever() override;

    // A sender connected to this receiver: samples queued when sent from
    // another thread, requests always queued; owned by the caller.
    std::unique_ptr<MetricSender> CreateSender(const Metric& metric);

    // Modes, chosen in turn by a process-wide call counter.
    enum CycleMode : int { Sync = 0, QueuedSync = 1, Async = 2 };
    struct CycleResult {
        CycleMode mode = Sync;
        qint64 inserted = 0;    // samples inserted by this cycle
        qint64 expected = 0;    // the metric's count before plus the inserted
        qint64 counted = 0;     // the metric's sample count afterwards
        qint64 insertUs = 0, expireUs = 0, queryUs = 0;
    };
    // One cycle in the next mode (Sync, QueuedSync, Async in turn, counted
    // over the process), with its timings and check written to the debug log.
    void TestCycle(const Metric& metric) override;
    // 100000 samples spread over the last day inserted in the mode (Async and
    // QueuedSync from five threads), then expiry and a count query, timed.
    CycleResult runCycle(const Metric& metric, CycleMode mode);

public slots:
    void recieveSample(const statistics::Metric& metric, double value, qlonglong timeMs);
    void recieveRequest(const statistics::Metric& metric, int command, int parameter,
                        const statistics::CountPromise& reply);
};

} // namespace statistics

Q_DECLARE_METATYPE(statistics::CountPromise)
