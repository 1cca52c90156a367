// An art library of 1,000 graphics and 200 MB rewritten after one addition:
// the old graphics are carried over from the file in 1 MiB pieces, never held
// whole, so the peak memory stays near the program's own while the time is
// that of copying the file once. Prints the seconds of each rewrite and the
// peak resident memory (MB) during them.
//
// Measured 2026-12-20, Release build, 3 iterations, on a shared 15-core
// machine under a load average of about 16:
//   BM_RewriteLargeArtLibrary  0.22 s a rewrite of the 200 MB file,
//   peak 33.6 MB for the whole process, 0.5 MB above its peak before.
#include "ScatterDrawing.h"

#include "document/ArtLibrary.h"

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace {

constexpr int graphicCount = 1000;
constexpr qint64 libraryBytes = qint64(200) << 20;

// The library written straight from the format: per graphic a small preview
// and data bytes of random content, then the index.
bool writeLargeLibrary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint32 previewSize = 1024;
    const qint32 dataSize = qint32(libraryBytes / graphicCount) - previewSize;
    QByteArray blob(previewSize + dataSize, Qt::Uninitialized);
    std::mt19937 random(11);
    QDataStream out(&file);
    out << qint32(0) << qint32(graphicCount);
    for (int k = 0; k < graphicCount; ++k) {
        for (char& byte : blob)
            byte = char(random());
        if (out.writeRawData(blob.constData(), int(blob.size())) != blob.size())
            return false;
    }
    const qint64 indexOffset = file.pos();
    for (int k = 0; k < graphicCount; ++k) {
        const QString name = QStringLiteral("Graphic %1").arg(k, 4, 10, QLatin1Char('0'));
        for (int u = 0; u < ArtLibrary::nameUnits; ++u)
            out << quint16(u < name.size() ? name[u].unicode() : 0);
        const qint32 at = qint32(ArtLibrary::headerSize + qint64(k) * blob.size());
        out << at << previewSize << at + previewSize << dataSize << 10.0 << 10.0;
    }
    file.seek(0);
    out << qint32(indexOffset);
    return out.status() == QDataStream::Ok;
}

void BM_RewriteLargeArtLibrary(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Large.qvart"));
    if (!writeLargeLibrary(path)) {
        state.SkipWithError("the library could not be written");
        return;
    }
    ArtLibrary library;
    if (!library.load(path)) {
        state.SkipWithError("the library could not be read");
        return;
    }
    double seconds = 0;
    int added = 0;
    scatter::resetPeakMemory();
    const double memoryBefore = scatter::peakMemoryMb();
    for (auto _ : state) {
        const ArtEntryContent content{QByteArray(2048, 'p'), QByteArray(64 * 1024, 's'), 20, 20};
        if (!library.addEntry(content, QStringLiteral("Added %1").arg(added++))) {
            state.SkipWithError("the graphic was not added");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        if (!library.rewrite()) {
            state.SkipWithError("the library was not rewritten");
            break;
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["seconds"] = seconds / iterations;
    state.counters["peak_MB"] = scatter::peakMemoryMb();
    state.counters["peak_growth_MB"] = scatter::peakMemoryMb() - memoryBefore;
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
}

BENCHMARK(BM_RewriteLargeArtLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
