#pragma once

#include "GlobalStateFixture.h"
#include "device/WorkspaceExtents.h"
#include "shapes/BitmapShape.h"

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <memory>

// Bitmaps and image comparisons shared by the warp and deform tests.
namespace resamplefix {

// Fresh global state with a workspace for the image shapes to be placed in.
class ResampleTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        workspaceExtents().setActiveAreaSize({400.0f, 300.0f});
    }
};

// A colour image whose every pixel differs from its neighbours in each
// channel, at dotsPerMetre (1000: one pixel per millimetre).
inline QImage pattern(int width, int height, int dotsPerMetre = 1000)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * y + 17) & 0xFF, 255));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

// A bitmap shape holding image in colour, placed with its minimum corner at origin (mm).
inline std::unique_ptr<BitmapShape> bitmapAt(const QImage& image, Point2 origin)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->SetPrivateImage(true, true);
    bitmap->SetImage(image, false, true);
    bitmap->SetTransform(XForm(origin + Point2(bitmap->halfWidth, bitmap->halfHeight)));
    return bitmap;
}

// The largest difference of any channel between two images of one size.
inline int largestChannelDifference(const QImage& a, const QImage& b)
{
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < pa.height(); ++y) {
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb u = pa.pixel(x, y);
            const QRgb v = pb.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                              std::abs(qBlue(u) - qBlue(v)), std::abs(qAlpha(u) - qAlpha(v))});
        }
    }
    return worst;
}

inline int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace resamplefix
