#include "workers/MultipartReader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace {

// One network segment's worth: how a camera's reply arrives.
constexpr qsizetype chunkBytes = 1460;

// A part header line of state.range(0) bytes fed to the reader in chunks as
// the worker feeds it (the header limits raised above the line), then its
// end and the part. Each byte is searched once, whatever the number of
// chunks: the time grows with the line's length, not with its square (the
// fitted complexity below says which).
void BM_PartHeaderLine(benchmark::State& state)
{
    const qint64 length = state.range(0);
    const QByteArray line = "--cam\r\nX-Long: " + QByteArray(length, 'a');
    const QByteArray rest = "\r\nContent-Length: 4\r\n\r\nbody\r\n--cam";
    const PartHeaderLimits raised{2 * length, 2 * length};
    for (auto _ : state) {
        MultipartReader reader;
        reader.reset("cam", std::numeric_limits<qint64>::max(), raised);
        QByteArray buffer;
        buffer.reserve(line.size() + rest.size());
        int parts = 0;
        const auto take = [&parts](const QByteArray&) {
            ++parts;
            return true;
        };
        for (qsizetype at = 0; at < line.size(); at += chunkBytes) {
            buffer.append(line.constData() + at, std::min(chunkBytes, line.size() - at));
            reader.read(buffer, take);
        }
        buffer += rest;
        reader.read(buffer, take);
        if (parts != 1)
            state.SkipWithError("the part did not come out");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * length);
    state.SetComplexityN(length);
}
BENCHMARK(BM_PartHeaderLine)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 16 << 20)
    ->Arg(20 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
