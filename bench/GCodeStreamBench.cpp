#include "BenchApplication.h"
#include "GrblBenchLink.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {
constexpr int kBaud = 115200;
constexpr int kLinkBytesPerSecond = kBaud / 10; // 8 data bits, start and stop bit

QByteArray engravingJob(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "G1 X" + QByteArray::number(i % 400) + "." + QByteArray::number(i % 10) + " S" +
                QByteArray::number(i % 1000) + "\n";
    return text;
}
} // namespace

// Character-counting stream of a GRBL job to a fake controller whose 128-byte
// receive buffer fills no faster than a 115200-baud link carries bytes. The
// achieved rate of job characters, as a fraction of what the link can carry,
// shows how well the buffer is kept full.
static void BM_GrblBufferedStreamAt115200(benchmark::State& state)
{
    ensureApplication();
    FakeGcodeController fake;
    if (!startGrblFake(fake, state))
        return;
    fake.setReceiveBuffer(128);
    fake.setLinkRate(kLinkBytesPerSecond);

    GrblBenchLink link;
    if (!link.connect(fake.devicePath())) {
        state.SkipWithError("driver did not connect");
        return;
    }
    Protocol_GRBL* driver = link.driver.get();

    const QByteArray job = engravingJob(int(state.range(0)));
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (driver->SendJob(job, 0, false) != TransferOk ||
            !waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 600000)) {
            state.SkipWithError("job did not finish");
            break;
        }
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    const double rate = double(job.size()) * double(state.iterations()) / seconds;
    state.counters["chars_per_s"] = rate;
    state.counters["link_fraction"] = rate / kLinkBytesPerSecond;
    state.counters["overflow_bytes"] = fake.overflowBytes();
    std::printf("G-code stream at %d baud: %.0f characters/s, %.1f %% of the link's %d characters/s\n", kBaud,
                rate, 100.0 * rate / kLinkBytesPerSecond, kLinkBytesPerSecond);
}
BENCHMARK(BM_GrblBufferedStreamAt115200)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
