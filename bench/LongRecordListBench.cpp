// Files of many records made to the readers' and writers' worst case: an art
// library index in random name order, a device profile of unnamed devices
// (every one but the first needs a "Name (n)" counter) and a cut library of
// one entry per material. Each should load or save in well under a second.
//
// Measured 2026-12-19, Release build, median of 3 repetitions, on a shared
// 15-core machine under a load average of about 29 (so upper bounds):
//   BM_LoadArtLibrary/200000/1 (random order)   770 ms
//   BM_LoadArtLibrary/200000/0 (name order)     178 ms
//   BM_ImportUnnamedDevices/4000                 71 ms
//   BM_SaveCutLibrary/40000 (18.6 MB file)      539 ms
//   BM_LoadCutLibrary/40000                     859 ms
// Before the bulk sort, the set of taken names and the one-walk save (the
// same machine, load average about 15): 21.2 s, 1.40 s, 48.9 s, 127-163 s
// and 0.90 s.
#include "BenchApplication.h"
#include "prefs/Preferences.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutSetting.h"
#include "document/ArtLibrary.h"

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

// An index of `count` records named "Graphic <n>" in a fixed random order (or
// in name order), every blob empty.
bool writeArtLibrary(const QString& path, int count, bool shuffled)
{
    std::vector<int> numbers(static_cast<size_t>(count));
    std::iota(numbers.begin(), numbers.end(), 0);
    if (shuffled)
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out << qint32(ArtLibrary::headerSize) << qint32(count);
    for (const int n : numbers) {
        const QString name = QStringLiteral("Graphic %1").arg(n);
        for (int k = 0; k < ArtLibrary::nameUnits; ++k)
            out << quint16(k < name.size() ? name[k].unicode() : 0);
        out << qint32(ArtLibrary::headerSize) << qint32(0) << qint32(ArtLibrary::headerSize) << qint32(0)
            << double(10) << double(5);
    }
    return out.status() == QDataStream::Ok;
}

void BM_LoadArtLibrary(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool shuffled = state.range(1) != 0;
    state.SetLabel(shuffled ? "random order" : "name order");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Long.qvart"));
    if (!writeArtLibrary(path, count, shuffled)) {
        state.SkipWithError("cannot write the library");
        return;
    }
    for (auto _ : state) {
        ArtLibrary library;
        if (!library.load(path) || library.entries.size() != count)
            state.SkipWithError("the library did not load whole");
    }
}
BENCHMARK(BM_LoadArtLibrary)->Args({200000, 1})->Args({200000, 0})->Unit(benchmark::kMillisecond);

// A profile of `count` empty device records: no name, no identifier.
bool writeUnnamedDevices(const QString& path, int count)
{
    QByteArray list;
    for (int k = 0; k < count; ++k)
        list += k ? ",{}" : "{}";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("{\"DeviceList\":[" + list + "]}") > 0;
}

void BM_ImportUnnamedDevices(benchmark::State& state)
{
    ensureApplication();
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unnamed.qvdev"));
    if (!writeUnnamedDevices(path, count)) {
        state.SkipWithError("cannot write the profile");
        return;
    }
    for (auto _ : state) {
        Preferences prefs;
        if (!prefs.importDeviceProfile(path) || prefs.DeviceList.size() != count)
            state.SkipWithError("the profile did not import whole");
    }
}
BENCHMARK(BM_ImportUnnamedDevices)->Arg(4000)->Unit(benchmark::kMillisecond);

// A library of `count` materials of one entry each, added in reverse name
// order so that no walk finds its entries where it starts.
void fillLibrary(CutLibrary& library, int count)
{
    const CutSetting setting;
    for (int k = count - 1; k >= 0; --k)
        library.addEntry(QStringLiteral("Material %1").arg(k, 6, 10, QLatin1Char('0')), 3.0f,
                         QStringLiteral("cut"), QString(), setting, false);
}

void BM_SaveCutLibrary(benchmark::State& state)
{
    ensureApplication();
    const int count = int(state.range(0));
    CutLibrary library;
    fillLibrary(library, count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Long.clb"));
    for (auto _ : state) {
        if (!library.save(path))
            state.SkipWithError("cannot save the library");
    }
    state.counters["file_mb"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_SaveCutLibrary)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_LoadCutLibrary(benchmark::State& state)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Long.clb"));
    {
        CutLibrary library;
        fillLibrary(library, int(state.range(0)));
        if (!library.save(path)) {
            state.SkipWithError("cannot save the library");
            return;
        }
    }
    for (auto _ : state) {
        CutLibrary library;
        if (!library.load(path) || library.entries.size() != size_t(state.range(0)))
            state.SkipWithError("the library did not load whole");
    }
}
BENCHMARK(BM_LoadCutLibrary)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
