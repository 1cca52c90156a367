// Live framing builds all seven outlines of a job at once so that a change of
// mode is only a selection. BM_FrameOutlinesBuild builds them for 2,000
// shapes (circles, texts converted to paths, and a 2,000 x 2,000 pixel bitmap
// framed by its content, Image Bounds on) and reports the seconds of one
// build; BM_FrameOutlinesModeSwitch reports what a switch of mode or option
// costs once they are built.
#include "BenchApplication.h"

#include "job/FrameOutlines.h"

#include "cutsettings/CutSetting.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int shapeCount = 2000;
constexpr int textEvery = 4; // every fourth shape is a text

PathShape* circle(Point2 c, float r)
{
    constexpr float k = 0.5522847f;
    auto* path = new PathShape;
    const Point2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        const Point2 d = dirs[i];
        const Point2 tangent(-d.y, d.x);
        const Point2 p = c + d * r;
        path->verts.append(PathVert(p, p + tangent * (k * r), p - tangent * (k * r)));
    }
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrim(PathPrim::Bezier, i, (i + 1) % 4));
    return path;
}

Shape* textAsPath(Point2 at)
{
    TextShape text;
    text.font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text.weld = false;
    text.SetText(QStringLiteral("Ab8"));
    text.SetTransform(XForm(at));
    text.invalidate();
    return text.ToFlattenedPath(0.05f, XForm::identity);
}

BitmapShape* contentBitmap(CutSetting* layer)
{
    QImage image(2000, 2000, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRect(300, 400, 900, 700));
        painter.drawRect(QRect(1300, 1300, 400, 500));
    }
    image.setDotsPerMeterX(20000);
    image.setDotsPerMeterY(20000);
    auto* bitmap = new BitmapShape;
    bitmap->SetPrivateImage(true, true);
    bitmap->SetImage(image, false, false);
    bitmap->cutSetting = layer;
    bitmap->SetTransform(XForm(Point2(300.0f, 300.0f)));
    return bitmap;
}

// The job: a grid of circles and texts on a 600 x 600 mm field, and the bitmap.
struct Job {
    CutSetting layer;
    CutSetting imageLayer;
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape*> shapes;

    Job()
    {
        ensureApplication();
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        for (int i = 0; i < shapeCount - 1; ++i) {
            const Point2 at(10.0f + float(i % 45) * 13.0f, 10.0f + float(i / 45) * 13.0f);
            Shape* shape = i % textEvery == 0 ? textAsPath(at) : circle(at + Point2(5, 5), 4.0f);
            shape->cutSetting = &layer;
            add(shape);
        }
        add(contentBitmap(&imageLayer));
    }
    void add(Shape* shape)
    {
        owned.emplace_back(shape);
        shapes.append(shape);
    }
};

Job& job()
{
    static Job instance;
    return instance;
}

void BM_FrameOutlinesBuild(benchmark::State& state)
{
    Job& j = job();
    FrameOutlines::Input input;
    input.imageBounds = true;
    FrameOutlines outlines;
    for (auto _ : state) {
        outlines.build(j.shapes, input);
        benchmark::DoNotOptimize(outlines.contourAll.size());
    }
    state.counters["shapes"] = double(j.shapes.size());
    state.counters["paths"] = double(outlines.paths.size());
    state.counters["points"] = double(outlines.contourAll.size());
}

void BM_FrameOutlinesModeSwitch(benchmark::State& state)
{
    Job& j = job();
    FrameOutlines::Input input;
    input.imageBounds = true;
    FrameOutlines outlines;
    outlines.build(j.shapes, input);
    int step = 0;
    for (auto _ : state) {
        const auto mode = FrameOutlines::Mode(step % 3 + 1);
        benchmark::DoNotOptimize(outlines.select(mode, step % 2 == 0, step % 4 < 2, false));
        ++step;
    }
}

} // namespace

BENCHMARK(BM_FrameOutlinesBuild)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_FrameOutlinesModeSwitch)->Unit(benchmark::kNanosecond);
