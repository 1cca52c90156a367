#include "BenchApplication.h"
#include "GrblBenchLink.h"
#include "GrblSimulator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

// A straight line of segments of 0.05 mm at 8 mm/s (a stock board's top
// rate): the firmware's planner runs through them at full speed, each in
// 6.25 ms, so its 16 blocks hold only 0.1 s of motion, and the stream's own
// delays (the transport's waits, the answers' round trips) show as time beyond
// the motion's.
constexpr int kSegments = 1000;
constexpr double kSegmentMm = 0.05;
constexpr int kFeedMmPerMin = 480;

QByteArray shortSegments()
{
    QByteArray text = "G21 G90 G1 Y0 F" + QByteArray::number(kFeedMmPerMin) + " S100\n";
    for (int i = 1; i <= kSegments; ++i)
        text += "G1 X" + QByteArray::number(i * kSegmentMm, 'f', 2) + "\n";
    return text + "M5\n";
}

} // namespace

// A job of many short segments streamed to Grbl 1.1's own firmware (its
// simulator behind a pty) through the streaming serial transport and the
// GRBL driver: the time from Send to the firmware's answer to the last line,
// beside the 6.25 s its motion takes at the programmed feed (the planner's
// acceleration adds a little to that). A transport or stream
// that waits longer than it must between lines starves the planner and
// shows here.
static void BM_GrblFirmwareShortSegments(benchmark::State& state)
{
    ensureApplication();
    QString why;
    if (!GrblSimulator::available(why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    if (!GrblSimulator::build(why)) {
        state.SkipWithError(qPrintable(QStringLiteral("the firmware's simulator did not build: ") + why));
        return;
    }
    GrblSimulator firmware;
    if (!firmware.start()) {
        state.SkipWithError("the firmware did not come up on its pty");
        return;
    }
    GrblBenchLink link;
    link.record.Width = 200.0f;
    link.record.Height = 200.0f;
    Protocol_GRBL* driver = link.driver.get();
    // A stock board has laser mode off, which the start refuses to run a laser job with.
    if (!link.connect(firmware.devicePath(), 20000) || !driver->SendCommand("$32=1\n", true) ||
        !waitUntil([&] { return driver->IsIdle(); }, 20000)) {
        state.SkipWithError("driver did not connect");
        return;
    }
    const QByteArray job = shortSegments();
    const auto answers = [&] { return firmware.answered().count("ok\r\n"); };
    const qsizetype before = answers();
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int sent = driver->SendJob(job, 0, false);
        if (sent != TransferOk) {
            state.SkipWithError(qPrintable(QStringLiteral("the job was refused (%1)").arg(sent)));
            break;
        }
        // Until the firmware has answered every line: the stream's part of the job.
        if (!waitUntil([&] { return answers() >= before + job.count('\n'); }, 120000)) {
            state.SkipWithError(qPrintable(QStringLiteral("the job's lines were not all answered: ") + firmware.lineCount()));
            break;
        }
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    const double motion = kSegments * kSegmentMm / (kFeedMmPerMin / 60.0);
    state.counters["stream_s"] = seconds / double(state.iterations());
    state.counters["motion_s"] = motion;
    std::printf("%d segments to Grbl's firmware: %.2f s for %.1f s of motion at the feed\n", kSegments,
                seconds / double(state.iterations()), motion);
}
BENCHMARK(BM_GrblFirmwareShortSegments)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
