// Fill-scanning a 400 x 400 mm block of text at 0.1 mm: 4000 scan lines
// across some thirty lines of glyph outlines, flattened as the job builder
// hands them to the scanner.
#include "BenchApplication.h"
#include "shapes/path/PathShape.h"
#include "job/RasterScanner.h"
#include "shapes/text/TextOutline.h"

#include <QFont>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float blockSize = 400.0f; // mm
constexpr float interval = 0.1f;    // mm
constexpr int textLines = 30;

// One flattened path per line of text, filling the block.
std::vector<std::unique_ptr<PathShape>> textBlock()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    const QString line = QStringLiteral("Corvane fills 0123456789 QRSTUVWXYZ");
    std::vector<std::unique_ptr<PathShape>> paths;
    for (int i = 0; i < textLines; ++i) {
        QPainterPath glyphs;
        glyphs.addText(0, 0, font, line);
        const QRectF r = glyphs.boundingRect();
        const float scale = blockSize / float(r.width());
        const float rowHeight = blockSize / textLines;
        PathShape outline;
        XForm place(Point2(-float(r.left()) * scale, rowHeight * float(i + 1)));
        appendOutline(outline, glyphs, Point2(scale, scale), place, false);
        outline.invalidate();
        paths.emplace_back(outline.ToFlattenedPath(0.025f, XForm()));
    }
    return paths;
}

void BM_FillScanTextBlock(benchmark::State& state)
{
    ensureApplication();
    const auto paths = textBlock();
    QList<Shape*> shapes;
    for (const auto& p : paths)
        shapes.append(p.get());
    RasterScanner scanner;
    qint64 lines = 0;
    qint64 segments = 0;
    for (auto _ : state) {
        scanner.run(shapes, 0.0f, interval, 0.0f, true, false, 0.0f);
        std::unique_ptr<PathShape> out(std::exchange(scanner.output, nullptr));
        lines += scanner.lineCount;
        segments += out ? out->prims.size() : 0;
    }
    state.counters["scanlines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["segments/run"] = double(segments) / double(std::max<qint64>(state.iterations(), 1));
}
BENCHMARK(BM_FillScanTextBlock)->Unit(benchmark::kMillisecond);

} // namespace
