// Saving and opening a project of 10 000 shapes: paths (many sharing their
// geometry), parametric shapes and groups, in the compact format.
#include "BenchApplication.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "shapes/RectShape.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cmath>

namespace {

constexpr int shapeCount = 10000;

PathShape* wavyPath(int i)
{
    auto* path = new PathShape;
    QList<PathVert>& verts = path->verts.edit();
    const int n = 24 + (i % 4) * 8; // four distinct outlines, shared through the pools
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831855f * float(k) / float(n);
        verts.append(PathVert(Point2{10.0f * std::cos(a), 10.0f * std::sin(a) + float(k % 3)}));
    }
    QList<PathPrim>& prims = path->prims.edit();
    for (int k = 0; k < n; ++k)
        prims.append(PathPrim(k % 5 == 0 ? PathPrim::Bezier : PathPrim::Line, k, (k + 1) % n));
    path->transform = XForm(Point2{float(i % 100) * 25.0f, float(i / 100) * 25.0f});
    path->cutSetting = layerSettingAt(i % 30, false);
    return path;
}

void fill(ProjectDocument& doc)
{
    doc.setGeometrySharing(true);
    for (int i = 0; i < shapeCount;) {
        if (i % 10 == 9) { // a group of three
            auto* group = new GroupShape;
            for (int k = 0; k < 3; ++k)
                group->AddChild(wavyPath(i + k), false);
            doc.AddShape(group, true);
            i += 3;
        } else if (i % 3 == 0) {
            auto* rect = new RectShape;
            rect->halfSize = {5.0f + float(i % 7), 3.0f};
            rect->cutSetting = layerSettingAt(i % 30, false);
            doc.AddShape(rect, true);
            ++i;
        } else {
            doc.AddShape(wavyPath(i), true);
            ++i;
        }
    }
}

QByteArray saved()
{
    ProjectDocument doc;
    fill(doc);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.SaveProject(buffer, 1, QString());
    return buffer.data();
}

void BM_SaveProject(benchmark::State& state)
{
    ensureApplication();
    ProjectDocument doc;
    fill(doc);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!doc.SaveProject(buffer, 1, QString()))
            state.SkipWithError("save failed");
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * shapeCount);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    ensureApplication();
    const QByteArray file = saved();
    for (auto _ : state) {
        ProjectDocument doc;
        doc.setGeometrySharing(true);
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        if (!doc.LoadProject(buffer) || doc.shapes.count == 0)
            state.SkipWithError("load failed");
        ProjectLoadWarnings::clear();
    }
    state.SetItemsProcessed(state.iterations() * shapeCount);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace
