// Building the command lists of a JCZ galvo job: 100 000 short marks in
// 100 closed paths over a 100 mm field, with a consumer taking each finished
// list as the worker would.
#include "BenchApplication.h"
#include "cutsettings/CutSetting.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/galvo/JczCommandList.h"
#include "laser/galvo/JczJobWriter.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kPaths = 100;
constexpr int kSegmentsPerPath = 1000;

void addRing(CutBuilder& cuts, CutSetting* layer, int index)
{
    auto* p = new PathShape;
    QList<PathVert>& verts = p->verts.edit();
    QList<PathPrim>& prims = p->prims.edit();
    const float cx = 10.0f + float(index % 10) * 8.0f, cy = 10.0f + float(index / 10) * 8.0f;
    for (int i = 0; i < kSegmentsPerPath; ++i) {
        const double a = 2.0 * M_PI * i / kSegmentsPerPath;
        verts.append(PathVert(Point2(cx + 3.0f * float(std::cos(a)), cy + 3.0f * float(std::sin(a)))));
        prims.append(PathPrim(PathPrim::Line, i, (i + 1) % kSegmentsPerPath));
    }
    p->cutSetting = layer;
    cuts.output.append(p);
}

void BM_JczBuildJobLists100kSegments(benchmark::State& state)
{
    ensureApplication();
    CutSetting layer;
    layer.name = "C00";
    layer.Params().maxPower = 50.0f;
    CutBuilder cuts;
    for (int i = 0; i < kPaths; ++i)
        addRing(cuts, &layer, i);
    GalvoDeviceSettings settings(GalvoKind::Jcz);
    const XForm field = galvoFieldTransform(settings, GalvoKind::Jcz, false);
    const JobSettings job;
    std::atomic<JczRequest> request{JczRequest::Idle};
    JczCommandList list(request);
    float segmentPower = 0.0f;
    qint64 lists = 0;
    for (auto _ : state) {
        list.resetListState();
        JczJobWriter(list, settings, field, {50.0f, 50.0f}, segmentPower).write(cuts, job);
        while (list.takeOldest())
            ++lists;
    }
    state.counters["segments/s"] = benchmark::Counter(double(kPaths) * kSegmentsPerPath * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["lists"] = benchmark::Counter(double(lists) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_JczBuildJobLists100kSegments)->Unit(benchmark::kMillisecond);
