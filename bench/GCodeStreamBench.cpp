#include "BenchApplication.h"
#include "FaultyControllerLink.h"
#include "GrblBenchLink.h"
#include "GrblSimulator.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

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

// A fast board behind a USB serial adapter, which hands the board's answers
// on in bunches (an FTDI chip's latency timer: 16 ms by default, 40 ms on
// some), and without one. The stream must keep the board's buffer (the fake)
// or its planner (Grbl's own firmware) from running empty: a starved planner
// stops and starts the head, which stutters and, with constant power, burns.
// The figures: the job's time, the time the board waited with nothing to
// take (the fake) or with its planner empty mid-job (the firmware, its step
// log sampled every millisecond of its clock), the number of such spells and
// the longest. The stream of plain character counting, measured the same way
// on the same machine, is the yardstick (docs/DESIGN.md).
namespace {
constexpr int kFakeLineMs = 3;
constexpr int kFakeRasterLines = 404;
constexpr int kFirmwareRasterLines = 3000;
constexpr double kStepLogSeconds = 0.001;

// Rows of short strokes whose power changes with every stroke, to and fro.
QByteArray rasterJob(int lines, double strokeMm, const QByteArray& feed)
{
    constexpr int kStrokesPerRow = 100;
    QByteArray text = "G21\nG90\nM4 S0\nG1 F" + feed + "\n";
    for (int i = 0; i < lines; ++i) {
        const int row = i / kStrokesPerRow;
        const int stroke = i % kStrokesPerRow;
        const int column = row % 2 == 0 ? stroke + 1 : kStrokesPerRow - stroke - 1;
        text += "G1 X" + QByteArray::number(column * strokeMm, 'f', 3);
        if (stroke == 0)
            text += " Y" + QByteArray::number(row * 0.1, 'f', 1);
        text += " S" + QByteArray::number((i * 37) % 1000) + "\n";
    }
    return text + "M5\n";
}

// Seconds from the hand-over to the end; negative when it did not end.
double streamSeconds(Protocol_GRBL& driver, const QByteArray& job)
{
    QElapsedTimer clock;
    clock.start();
    if (driver.SendJob(job, 0, false) != TransferOk ||
        !waitUntil([&] { return driver.done.load() && !driver.IsBusy(); }, 600000))
        return -1.0;
    return double(clock.nsecsElapsed()) / 1e9;
}

struct EmptySpells {
    double seconds = 0.0;
    int count = 0;
    double longestMs = 0.0;
    // The firmware's: from its first block's start to its last one's end on its clock.
    double motionSeconds = 0.0;
};

// Gaps in the step log longer than two of its intervals: the planner was empty.
EmptySpells plannerEmpty(const QList<double>& times)
{
    EmptySpells spells;
    for (qsizetype i = 1; i < times.size(); ++i) {
        const double gap = times.at(i) - times.at(i - 1);
        if (gap <= 2 * kStepLogSeconds)
            continue;
        spells.seconds += gap - kStepLogSeconds;
        ++spells.count;
        spells.longestMs = std::max(spells.longestMs, 1000.0 * gap);
    }
    if (times.size() > 1)
        spells.motionSeconds = times.last() - times.first();
    return spells;
}

// How the relay hands answers on, for the output.
QString bunching(int periodMs, int packetBytes)
{
    if (periodMs == 0)
        return QStringLiteral("as they come");
    const QString every = QStringLiteral("in bunches every %1 ms").arg(periodMs);
    return packetBytes > 0 ? every + QStringLiteral(" or %1 bytes").arg(packetBytes) : every;
}

void reportFigures(benchmark::State& state, const char* board, double seconds, const EmptySpells& empty)
{
    state.counters["job_s"] = seconds;
    state.counters["empty_s"] = empty.seconds;
    state.counters["empty_spells"] = empty.count;
    state.counters["longest_empty_ms"] = empty.longestMs;
    const QString motion = empty.motionSeconds > 0.0 ? QStringLiteral(" (moving %1 s)").arg(empty.motionSeconds, 0, 'f', 3) : QString();
    std::printf("Raster to %s, answers %s: %.3f s%s, empty %.3f s in %d spells (longest %.0f ms)\n", board,
                qPrintable(bunching(int(state.range(0)), int(state.range(1)))), seconds, qPrintable(motion),
                empty.seconds, empty.count, empty.longestMs);
}
} // namespace

// The fake takes a line every 3 ms from its 128-byte buffer, fed no faster
// than 115200 baud carry bytes; the relay bunches its answers every period
// (0: none), sooner where a packet's bytes wait (0: never).
static void BM_GrblRasterToTheFakeThroughABunchingLink(benchmark::State& state)
{
    ensureApplication();
    FakeGcodeController fake;
    if (!startGrblFake(fake, state))
        return;
    FaultyControllerLink link;
    if (!link.start(fake.devicePath())) {
        state.SkipWithError("socat pty pair not available");
        return;
    }
    fake.setReceiveBuffer(128, kFakeLineMs);
    fake.setLinkRate(kLinkBytesPerSecond);
    link.bunchReplies(int(state.range(0)), int(state.range(1)));
    GrblBenchLink bench;
    if (!bench.connect(link.devicePath(), 20000)) {
        state.SkipWithError("driver did not connect");
        return;
    }
    const QByteArray job = rasterJob(kFakeRasterLines, 0.1, "6000");
    double seconds = 0.0;
    EmptySpells empty;
    for (auto _ : state) {
        fake.clearRecord();
        const double took = streamSeconds(*bench.driver, job);
        if (took < 0) {
            state.SkipWithError("job did not finish");
            return;
        }
        seconds += took;
        empty.seconds += double(fake.starvedMs()) / 1000.0;
        empty.count += fake.starvedSpells();
        empty.longestMs = std::max(empty.longestMs, double(fake.longestStarvedMs()));
    }
    const double runs = double(state.iterations());
    reportFigures(state, "the fake", seconds / runs,
                  {empty.seconds / runs, int(empty.count / runs + 0.5), empty.longestMs});
}
// Answers as they come; in bunches every 16 and 40 ms; and so, or sooner once an FTDI chip's packet is full.
static void bunchings(benchmark::internal::Benchmark* bench)
{
    for (const auto& [periodMs, packetBytes] : {std::pair{0, 0}, {16, 0}, {40, 0}, {16, 62}, {40, 62}})
        bench->Args({periodMs, packetBytes});
}
BENCHMARK(BM_GrblRasterToTheFakeThroughABunchingLink)->Apply(bunchings)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// Grbl 1.1's own firmware (its simulator: serial timing at 115200 baud, its
// planner of 16 blocks) set up as a laser (6000 mm/min, 1000 mm/s²) behind
// the relay; 3,000 strokes of 0.4 mm at F6000, 4 ms each.
static void BM_GrblRasterToTheFirmwareThroughABunchingLink(benchmark::State& state)
{
    ensureApplication();
    QString why;
    if (!GrblSimulator::available(why) || !GrblSimulator::build(why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    const QByteArray job = rasterJob(kFirmwareRasterLines, 0.4, "6000");
    double seconds = 0.0;
    EmptySpells empty;
    for (auto _ : state) {
        // A fresh board each run: its step log is the run's alone.
        GrblSimulator firmware;
        firmware.setStepTrace(kStepLogSeconds);
        FaultyControllerLink link;
        if (!firmware.start() || !link.start(firmware.devicePath())) {
            state.SkipWithError("the firmware did not come up");
            return;
        }
        link.bunchReplies(int(state.range(0)), int(state.range(1)));
        GrblBenchLink bench;
        if (!bench.connect(link.devicePath(), 20000)) {
            state.SkipWithError("driver did not connect");
            return;
        }
        // A laser's rates and acceleration, and laser mode.
        for (const char* setting : {"$110=6000\n", "$111=6000\n", "$120=1000\n", "$121=1000\n", "$32=1\n"}) {
            if (!bench.driver->SendCommand(setting, true)) {
                state.SkipWithError("the firmware refused a setting");
                return;
            }
        }
        const double took = streamSeconds(*bench.driver, job);
        if (took < 0) {
            state.SkipWithError("job did not finish");
            return;
        }
        seconds += took;
        const EmptySpells run = plannerEmpty(firmware.stepTraceTimes());
        empty.seconds += run.seconds;
        empty.count += run.count;
        empty.longestMs = std::max(empty.longestMs, run.longestMs);
        empty.motionSeconds += run.motionSeconds;
    }
    const double runs = double(state.iterations());
    state.counters["moving_s"] = empty.motionSeconds / runs;
    reportFigures(state, "the firmware", seconds / runs,
                  {empty.seconds / runs, int(empty.count / runs + 0.5), empty.longestMs, empty.motionSeconds / runs});
}
BENCHMARK(BM_GrblRasterToTheFirmwareThroughABunchingLink)->Apply(bunchings)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
