#pragma once

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "GlobalStateFixture.h"
#include "shapes/path/PathShape.h"

#include <QImage>

#include <functional>
#include <memory>

// Bitmaps on an image layer for the scanner and sampler tests.
class RasterImageFixture : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        layer.ditherMode = Dither_Threshold;
    }

    // A bitmap of the image at mmPerPixel, centred on centre, on the layer.
    BitmapShape* bitmap(QImage image, float mmPerPixel = 1.0f, Point2 centre = {0.0f, 0.0f})
    {
        const int dpm = int(std::lround(1000.0 / mmPerPixel));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        auto shape = std::make_unique<BitmapShape>();
        EXPECT_TRUE(shape->SetImage(image, false, true));
        shape->SetTransform(XForm(centre));
        shape->cutSetting = &layer;
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    // An opaque 32-bit image whose pixel (x, y) is colour(x, y).
    static QImage argb(int w, int h, const std::function<QRgb(int, int)>& colour)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, colour(x, y));
        return image;
    }

    CutSetting layer;
    std::vector<std::unique_ptr<BitmapShape>> shapes;
};

// The burn segments of a scan path as (x0, x1, y) in path order; lead-in and
// lead-out points (primitives from a vertex to itself) are left out.
struct Burn {
    float x0, x1, y;
};
inline std::vector<Burn> burnsOf(const PathShape& path)
{
    std::vector<Burn> out;
    for (qsizetype i = 0; i < path.prims.size(); ++i) {
        const PathPrim& p = path.prims.at(i);
        if (p.p0 != p.p1)
            out.push_back({path.verts.at(p.p0).vx, path.verts.at(p.p1).vx, path.verts.at(p.p0).vy});
    }
    return out;
}
