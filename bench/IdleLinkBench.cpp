#include "BenchApplication.h"
#include "GrblBenchLink.h"
#include "ThreadCosts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// What a connected link may cost at rest: its threads' processor time over the window.
constexpr int kRestSeconds = 10;
constexpr double kRestCpuLimitSeconds = 0.05;

} // namespace

// A GRBL machine connected over the streaming serial transport to the fake
// controller on a pty pair, its status poll on, after a short job: the
// processor time its link's threads (the transport's I/O thread and the
// driver's thread, those the connect started) take in ten seconds at rest,
// and how often they wake. The fake's own thread is not counted. A link that
// waits on a clock (a 1 ms poll and a 5 ms one) took 0.23 s and woke 1,100
// times a second; one that waits on its port and the status poll's timer
// takes a few milliseconds, and the row fails above 0.05 s.
static void BM_GrblLinkAtRest(benchmark::State& state)
{
    ensureApplication();
    FakeGcodeController fake;
    if (!startGrblFake(fake, state))
        return;
    GrblBenchLink grbl;
    const QSet<QString> before = threadcosts::threadIds();
    if (!grbl.connect(fake.devicePath())) {
        state.SkipWithError("driver did not connect");
        return;
    }
    Protocol_GRBL* driver = grbl.driver.get();
    const QSet<QString> link = threadcosts::threadIds() - before;
    if (driver->SendJob("G0 X10 Y10\nG1 X20 S100 F600\nG0 X0 Y0\n", 0, false) != TransferOk ||
        !waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 60000)) {
        state.SkipWithError("job did not finish");
        return;
    }
    threadcosts::Cost rest;
    for (auto _ : state) {
        const threadcosts::Cost start = threadcosts::costOf(link);
        std::this_thread::sleep_for(std::chrono::seconds(kRestSeconds));
        const threadcosts::Cost end = threadcosts::costOf(link);
        rest = {end.cpuSeconds - start.cpuSeconds, end.waits - start.waits};
    }
    state.counters["link_threads"] = double(link.size());
    state.counters["cpu_s"] = rest.cpuSeconds;
    state.counters["wakeups_per_s"] = double(rest.waits) / kRestSeconds;
    std::printf("GRBL link at rest: %.4f s of processor time in %d s over %lld threads, %.0f wake-ups a second\n",
                rest.cpuSeconds, kRestSeconds, static_cast<long long>(link.size()), double(rest.waits) / kRestSeconds);
    if (rest.cpuSeconds >= kRestCpuLimitSeconds)
        state.SkipWithError("the link at rest takes more than 0.05 s of processor time in 10 s");
}
BENCHMARK(BM_GrblLinkAtRest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
