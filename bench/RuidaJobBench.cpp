// Encoding an image job for a Ruida controller: a 300 x 200 mm bed engraved
// in rows 0.1 mm apart, each row's power changing every 0.5 mm (grey levels),
// written in the controller's job language and as an RD file.
#include "BenchApplication.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;
constexpr float kRowStep = 0.1f;
constexpr float kPowerStep = 0.5f;

// The job encoder only; sending is not timed here.
class EncodingRuida : public Protocol_Ruida
{
public:
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
};

qint64 imageJob(CutBuilder& cuts, CutSetting* layer)
{
    auto* p = new PathShape;
    QList<PathVert>& verts = p->verts.edit();
    QList<PathPrim>& prims = p->prims.edit();
    const int rows = int(kBedHeight / kRowStep);
    const int steps = int(kBedWidth / kPowerStep);
    for (int row = 0; row < rows; ++row) {
        const float y = kRowStep * float(row);
        const bool forward = row % 2 == 0;
        for (int i = 0; i <= steps; ++i) {
            PathVert v{Point2(kPowerStep * float(forward ? i : steps - i), y)};
            v.c0x = float((i * 7 + row) % 256) / 255.0f;
            verts.append(v);
            if (i > 0)
                prims.append(PathPrim(PathPrim::Line, int(verts.size()) - 2, int(verts.size()) - 1));
        }
    }
    p->outputFlags = PathShape::ScanOutput;
    p->cutSetting = layer;
    cuts.output.append(p);
    return qint64(prims.size());
}

void encodeImageJob(benchmark::State& state, bool toFile)
{
    ensureApplication();
    CutSetting layer;
    layer.name = "C00";
    layer.Params().type = CutType_Image;
    layer.Params().minPower = 5.0f;
    layer.Params().maxPower = 60.0f;
    layer.Params().speed = 300.0f;
    CutBuilder cuts;
    auto* copy = new CutSetting(layer);
    copy->priority = 0;
    cuts.layerCopies.append(copy);
    const qint64 segments = imageJob(cuts, copy);
    JobSettings job;
    UserDevice record;
    record.Width = kBedWidth;
    record.Height = kBedHeight;
    EncodingRuida driver;
    driver.ApplySettings(&record);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        driver.GenerateCuts(cuts, job, out, toFile);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    driver.ApplySettings(nullptr);
    state.SetBytesProcessed(bytes);
    state.counters["bytes/s"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
    state.counters["segments/s"] =
        benchmark::Counter(double(segments) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RuidaEncodeImageJob300x200(benchmark::State& state) { encodeImageJob(state, false); }
void BM_RuidaEncodeImageFile300x200(benchmark::State& state) { encodeImageJob(state, true); }

} // namespace

BENCHMARK(BM_RuidaEncodeImageJob300x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuidaEncodeImageFile300x200)->Unit(benchmark::kMillisecond);
