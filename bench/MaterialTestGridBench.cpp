// The material test grid is rebuilt in full on every keystroke in its
// dialog: BM_MaterialTestGrid40x40 builds the largest grid (40 × 40 cells,
// each on a copy of the template, with labels, titles and the settings
// text) and reports the milliseconds one build takes, which is what typing
// costs.
#include "BenchApplication.h"

#include "testpatterns/MaterialTestGrid.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MaterialTestGrid40x40(benchmark::State& state)
{
    ensureApplication();
    CutSetting material;
    CutSetting text;
    CutSetting border;
    material.Params().type = CutType_Scan;
    MaterialTestInput in;
    in.material = &material;
    in.text = &text;
    in.border = &border;
    in.title = QStringLiteral("Birch plywood 3 mm");
    in.rows = {40, MaterialTestParam::Speed, 10.0, 400.0, 5.0f, 200.0f};
    in.columns = {40, MaterialTestParam::Power, 10.0, 100.0, 5.0f, 200.0f};
    MaterialTestGrid grid;
    for (auto _ : state) {
        const Rect2 bounds = grid.buildTestGrid(in);
        benchmark::DoNotOptimize(bounds);
    }
    state.counters["cells"] = double(grid.cellSettings().size());
}

} // namespace

BENCHMARK(BM_MaterialTestGrid40x40)->Unit(benchmark::kMillisecond);
