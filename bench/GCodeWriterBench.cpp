// Writing the G-code of a 1M-segment job: 10k closed outlines of 100 segments,
// and raster rows of 1M short cuts whose power varies along each row (an
// image layer in grey levels), for GRBL and xTool. And one million expansions of a custom G-code
// device's "move_cut" block, and a 100k-segment job of the custom driver.
#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "job/CutBuilder.h"
#include "cutsettings/CutSetting.h"
#include "job/JobSettings.h"
#include "shapes/path/PathShape.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_XTool.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "device/UserDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int segmentCount = 1000000;

void vectorJob(CutBuilder& cuts, CutSetting* layer, int segments = segmentCount)
{
    constexpr int perShape = 100;
    for (int s = 0; s < segments / perShape; ++s) {
        auto* p = new PathShape;
        QList<PathVert>& verts = p->verts.edit();
        QList<PathPrim>& prims = p->prims.edit();
        const Point2 centre(10.0f * float(s % 100), 10.0f * float(s / 100));
        for (int i = 0; i < perShape; ++i) {
            const double a = 2.0 * M_PI * i / perShape;
            verts.append(PathVert(centre + Point2(4.0f * float(std::cos(a)), 4.0f * float(std::sin(a)))));
            prims.append(PathPrim(PathPrim::Line, i, (i + 1) % perShape));
        }
        p->cutSetting = layer;
        cuts.output.append(p);
    }
}

void rasterJob(CutBuilder& cuts, CutSetting* layer)
{
    constexpr int perRow = 1000;
    auto* p = new PathShape;
    QList<PathVert>& verts = p->verts.edit();
    QList<PathPrim>& prims = p->prims.edit();
    for (int row = 0; row < segmentCount / perRow; ++row) {
        const float y = 0.1f * float(row);
        const bool forward = row % 2 == 0;
        for (int i = 0; i <= perRow; ++i) {
            const float x = 0.1f * float(forward ? i : perRow - i);
            PathVert v{Point2(x, y)};
            v.c0x = float((i * 7 + row) % 256) / 255.0f; // the grey level as the power fraction
            verts.append(v);
            if (i > 0)
                prims.append(PathPrim(PathPrim::Line, int(verts.size()) - 2, int(verts.size()) - 1));
        }
    }
    p->cutSetting = layer;
    cuts.output.append(p);
}

template <class Driver>
void writeJobWith(benchmark::State& state, bool raster)
{
    ensureApplication();
    CutSetting layer;
    layer.name = "C00";
    layer.Params().type = raster ? CutType_Image : CutType_Cut;
    layer.ditherMode = 9; // grey levels: power between the minimum and maximum
    layer.Params().minPower = 5.0f;
    CutBuilder cuts;
    raster ? rasterJob(cuts, &layer) : vectorJob(cuts, &layer);
    JobSettings job;
    job.originMode = JobSettings::CurrentPosition;
    Driver driver;
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        driver.GenerateCuts(cuts, job, out, true);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["segments/s"] =
        benchmark::Counter(double(segmentCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void writeJob(benchmark::State& state, bool raster) { writeJobWith<Protocol_GRBL>(state, raster); }

void BM_GCodeWriteVector1M(benchmark::State& state) { writeJob(state, false); }
void BM_GCodeWriteRaster1M(benchmark::State& state) { writeJob(state, true); }

// The cut moves of a custom G-code job: every segment expands the dialect's
// "move_cut" block from the parsed tokens, with X, Y and the power changing.
void BM_CustomGCodeMoveCut1M(benchmark::State& state)
{
    ensureApplication();
    CustomGCodeScript script;
    script.setSyntax(u';', QChar(), false);
    CustomGCodeProfiles profiles(&script);
    loadCustomGCodeDefaults(profiles);
    setGCodeFlavor(profiles, GCodeDialect::Grbl);
    profiles.blocksFor(false);
    const QString moveCut = QStringLiteral("move_cut");
    qint64 bytes = 0;
    for (auto _ : state) {
        CustomGCodeVariables vars;
        vars.setSpeed(50.0f);
        QByteArray out;
        out.reserve(segmentCount * 24);
        for (int i = 0; i < segmentCount; ++i) {
            vars.set(CustomGCodeVariables::X, 0.1f * float(i % 1000));
            vars.set(CustomGCodeVariables::Y, 0.1f * float(i / 1000));
            vars.setPower(float(i % 256) * 4.0f);
            if (!script.expandBlock(moveCut, out, vars, false))
                state.SkipWithError("move_cut did not expand");
        }
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["expansions/s"] =
        benchmark::Counter(double(segmentCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// --- xTool ---
// The same jobs in the xTool dialect (its own move forms on the shared path walk).
void BM_XToolWriteVector1M(benchmark::State& state) { writeJobWith<Protocol_XTool>(state, false); }
void BM_XToolWriteRaster1M(benchmark::State& state) { writeJobWith<Protocol_XTool>(state, true); }

// --- The custom G-code driver's job writer ---
// A 100,000-segment plan (1,000 closed outlines of 100 segments) written by
// the custom driver in the "grbl" dialect: every move a block expansion.
void BM_CustomGCodeWriteVector100k(benchmark::State& state)
{
    ensureApplication();
    constexpr int segments = 100000;
    CutSetting layer;
    layer.name = "C00";
    layer.Params().type = CutType_Cut;
    CutBuilder cuts;
    vectorJob(cuts, &layer, segments);
    JobSettings job;
    job.originMode = JobSettings::CurrentPosition;
    UserDevice record;
    record.Settings.insert("GCodeFlavor", "grbl");
    Protocol_GCode_Custom custom;
    custom.ApplySettings(&record);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        if (!custom.GenerateCuts(cuts, job, out, true))
            state.SkipWithError("the custom job was not written");
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["segments/s"] =
        benchmark::Counter(double(segments) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_CustomGCodeWriteVector100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomGCodeMoveCut1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GCodeWriteVector1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GCodeWriteRaster1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolWriteVector1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolWriteRaster1M)->Unit(benchmark::kMillisecond);
