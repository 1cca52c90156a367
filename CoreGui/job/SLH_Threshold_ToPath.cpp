#include "job/SLH_Threshold_ToPath.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"

#include <QElapsedTimer>

#include <memory>
#include <numbers>

template <typename T>
void SLH_Threshold_ToPath::processRow(const T* grey, const T* alpha, int first, int end, QPointF worldStart,
                                      QPointF worldEnd, int threshold, int alphaHalf)
{
    if (first >= end || first < 0 || !output)
        return;
    QElapsedTimer timer;
    timer.start();
    const int n = end - first;
    const QPointF step = (worldEnd - worldStart) / n;
    // 0 burns; a mostly transparent sample never does.
    auto state = [&](int k) {
        const int i = first + k;
        if (alpha && alpha[i] < alphaHalf)
            return 1;
        return (invert != (int(grey[i]) >= threshold)) ? 1 : 0;
    };
    auto at = [&](int k) { return worldStart + step * (k + 0.5); };
    QList<PathVert> verts;
    QList<PathPrim> prims;
    auto burn = [&](int from, int to) {
        const QPointF a = at(from), b = at(to);
        const qint32 v = qint32(output->verts.size() + verts.size());
        verts.append(PathVert({float(a.x()), float(a.y())}, {1.0f, 0.0f}, {1.0f, 0.0f}));
        verts.append(PathVert({float(b.x()), float(b.y())}, {1.0f, 0.0f}, {1.0f, 0.0f}));
        prims.append(PathPrim(PathPrim::Line, v, v + 1));
    };
    const int dir = reverse ? -1 : 1;
    const int startK = reverse ? n - 1 : 0;
    int runStart = startK;
    int runState = state(startK);
    for (int s = 1; s < n; ++s) {
        const int k = startK + dir * s;
        const int current = state(k);
        if (current != runState) {
            // The run ends before the sample that changed: a differing last
            // sample is not swallowed into it.
            if (runState == 0)
                burn(runStart, k - dir);
            runStart = k;
            runState = current;
        }
    }
    if (runState == 0)
        burn(runStart, startK + dir * (n - 1));
    if (!prims.isEmpty()) {
        output->editGeometry(false, [&](PathGeometry& g) {
            g.verts.append(verts);
            g.prims.append(prims);
        });
    }
    if (bidirectional)
        reverse = !reverse;
    total += timer.nsecsElapsed();
}

void SLH_Threshold_ToPath::processRow16(int, const quint16* grey, const quint16* alpha, int first, int end,
                                        QPointF worldStart, QPointF worldEnd)
{
    processRow(grey, alpha, first, end, worldStart, worldEnd, threshold16, 0x8000);
}

void SLH_Threshold_ToPath::processRow8(int, const uchar* grey, const uchar* alpha, int first, int end,
                                       QPointF worldStart, QPointF worldEnd)
{
    processRow(grey, alpha, first, end, worldStart, worldEnd, threshold8, 0x80);
}

PathShape* scanImageSlice(BitmapShape* bitmap, float angleDegrees, float interval, bool bidirectional,
                          int threshold16)
{
    auto out = std::make_unique<PathShape>();
    out->cutSetting = bitmap->cutSetting;
    out->outputFlags |= PathShape::ScanOutput;
    out->scanAngle = angleDegrees;
    out->powerScale = 1.0f;
    if (!(interval > 0.0f))
        return out.release();

    ScanlineSampler sampler(bitmap->ProcessedImage());
    const XForm w = bitmap->GetWorldTransform();
    const double m[6] = {w.m11, w.m12, w.m21, w.m22, w.dx, w.dy};
    std::copy(std::begin(m), std::end(m), sampler.transform);
    sampler.width = bitmap->width;
    sampler.height = bitmap->height;
    sampler.angle = double(angleDegrees) * std::numbers::pi / 180.0;
    sampler.interval = interval;

    SLH_Threshold_ToPath handler;
    handler.threshold16 = quint16(std::clamp(threshold16, 0, 65535));
    handler.threshold8 = quint8(handler.threshold16 >> 8);
    handler.invert = bitmap->cutSetting && bitmap->cutSetting->negative;
    handler.bidirectional = bidirectional;
    handler.output = out.get();
    sampler.run(&handler, ScanlineSampler::Bilinear);
    return out.release();
}
