#include "base/TimeStatisticsReciever.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"

#include <QDateTime>

using statistics::TimeStatisticsReciever;

// One cycle of the statistics store: 100000 samples spread over the last day
// inserted in the mode (direct; queued calls from five threads; the worker's
// queue fed by five threads), then expiry and a count query. Reports the
// time per sample; a lost sample fails the run.
static void BM_TimeStatisticsCycle(benchmark::State& state)
{
    ensureApplication();
    const auto mode = TimeStatisticsReciever::CycleMode(state.range(0));
    TimeStatisticsReciever store;
    const auto metric = store.AddBandwidthMetric(QStringLiteral("bench"), QStringLiteral("Bench"),
                                                 QDateTime::currentMSecsSinceEpoch());
    qint64 samples = 0;
    qint64 insertUs = 0;
    for (auto _ : state) {
        const TimeStatisticsReciever::CycleResult r = store.runCycle(metric, mode);
        if (r.counted != r.expected) {
            state.SkipWithError("samples lost");
            break;
        }
        samples += r.inserted;
        insertUs += r.insertUs;
    }
    store.StopThread();
    state.SetItemsProcessed(samples);
    state.counters["insert_ns_per_sample"] = samples ? double(insertUs) * 1000.0 / double(samples) : 0.0;
}
BENCHMARK(BM_TimeStatisticsCycle)
    ->Arg(TimeStatisticsReciever::Sync)
    ->Arg(TimeStatisticsReciever::QueuedSync)
    ->Arg(TimeStatisticsReciever::Async)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
