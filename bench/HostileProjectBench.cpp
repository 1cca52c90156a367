// Opening the hand-made hostile projects (a million nested groups, a path
// declaring 50,000,000 vertices, a 100,000 x 100,000 pixel bitmap, unusable
// speeds) with the program's image allocation limit. Each must open in well
// under 10 s and 2 GB: "peak_rss_mb" is the process's peak resident memory so
// far, so run one case at a time (--benchmark_filter=.../N) for its own figure.
#include "BenchApplication.h"
#include "HostileProjectFiles.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "image/ImageAllocationLimit.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_OpenHostileProject(benchmark::State& state)
{
    ensureApplication();
    setImageAllocationLimit(programImageAllocationLimitMb);
    const HostileFile& hostile = hostileProjectFiles().at(size_t(state.range(0)));
    state.SetLabel(hostile.id);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.qvpj2");
    if (!writeHostileProject(path, hostile)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    for (auto _ : state) {
        ProjectDocument doc;
        doc.setGeometrySharing(true);
        if (!loadProjectFile(doc, path).ok || !ProjectLoadWarnings::lines().join('\n').contains(hostile.warning))
            state.SkipWithError("opened without the expected warning");
        ProjectLoadWarnings::clear();
    }
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_OpenHostileProject)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
