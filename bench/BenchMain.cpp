// The benchmark programs' main: Google Benchmark's own, except that a run in
// which a row could not run (SkipWithError: no screen of its kind, a fake that
// did not start, a bound it broke) fails, naming those rows, so that a script
// or a reader of the exit status does not take a run of errors for results.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Passes every report on to the display reporter, noting the rows that could not run.
class FailedRows : public benchmark::BenchmarkReporter
{
public:
    explicit FailedRows(benchmark::BenchmarkReporter& shown) : shown(shown) {}

    bool ReportContext(const Context& context) override { return shown.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        shown.ReportRuns(runs);
    }
    void Finalize() override { shown.Finalize(); }

    std::vector<std::string> failed;

private:
    benchmark::BenchmarkReporter& shown;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The library keeps the reporter it makes for the whole process.
    FailedRows rows(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&rows);
    benchmark::Shutdown();
    if (rows.failed.empty())
        return 0;
    std::fprintf(stderr, "%zu benchmark rows could not run:\n", rows.failed.size());
    for (const std::string& row : rows.failed)
        std::fprintf(stderr, "  %s\n", row.c_str());
    return 1;
}
