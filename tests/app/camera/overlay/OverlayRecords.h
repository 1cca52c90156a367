#pragma once

#include "device/CameraZOffset.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "image/ImageAllocationLimit.h"
#include "shapes/BitmapShape.h"

#include <QJsonArray>
#include <QJsonObject>

#include <opencv2/core.hpp>

#include <cmath>
#include <memory>

// Camera records for the overlay tests.

// The grey level a bitmap shows at a workspace point, as the canvas draws it
// (row 0 at halfHeight, column 0 at -halfWidth; bilinear between pixel
// centres), or -1 off its pixels.
inline double bitmapGreyAt(const BitmapShape& bitmap, const QImage& grey, Point2 workspace)
{
    const Point2 local = bitmap.GetWorldTransform().inverted().map(workspace);
    const double column = (local.x + bitmap.halfWidth) / bitmap.width * grey.width() - 0.5;
    const double row = (bitmap.halfHeight - local.y) / bitmap.height * grey.height() - 0.5;
    const int c = int(std::floor(column));
    const int r = int(std::floor(row));
    if (c < 0 || r < 0 || c + 1 >= grey.width() || r + 1 >= grey.height())
        return -1;
    const double fx = column - c;
    const double fy = row - r;
    const auto at = [&](int x, int y) { return double(grey.constScanLine(y)[x]); };
    return (at(c, r) * (1 - fx) + at(c + 1, r) * fx) * (1 - fy) + (at(c, r + 1) * (1 - fx) + at(c + 1, r + 1) * fx) * fy;
}

// The material height the main window would show, while it lives.
class ShownMaterialHeight : public SurfaceHeightSource
{
public:
    explicit ShownMaterialHeight(float material) : height(material) { setSurfaceHeightSource(this); }
    ~ShownMaterialHeight() override { setSurfaceHeightSource(nullptr); }
    ShownMaterialHeight(const ShownMaterialHeight&) = delete;
    ShownMaterialHeight& operator=(const ShownMaterialHeight&) = delete;
    bool isSupportHeightShown() const override { return false; }
    float supportHeight() const override { return 0; }
    bool isMaterialHeightShown() const override { return true; }
    float materialHeight() const override { return height; }

private:
    float height;
};

// The image allocation limit the program sets at start-up, while it lives.
class ProgramImageLimit
{
public:
    ProgramImageLimit() : previous(imageAllocationLimitMb()) { setImageAllocationLimit(programImageAllocationLimitMb); }
    ~ProgramImageLimit() { setImageAllocationLimit(previous); }
    ProgramImageLimit(const ProgramImageLimit&) = delete;
    ProgramImageLimit& operator=(const ProgramImageLimit&) = delete;

private:
    int previous;
};

// The 9 numbers of a 3 x 3 matrix as a record stores them (column by column).
inline QJsonArray storedMatrix(const cv::Matx33d& m)
{
    QJsonArray numbers;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            numbers.append(m(row, column));
    return numbers;
}

// A valid alignment made at a material height on frames of size.
inline std::shared_ptr<UserDeviceCameraAlignment> alignmentRecord(const cv::Matx33d& projection, double dpm,
                                                                  cv::Size size, double height = 0.0,
                                                                  QJsonObject extra = {})
{
    QJsonObject object{{"AlignmentName", QStringLiteral("at %1").arg(height)}, {"MaterialHeight", height},
                       {"ImageProjection", storedMatrix(projection)}, {"ImageDPM", dpm},
                       {"ImageSizeX", size.width}, {"ImageSizeY", size.height}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*alignment, object);
    return alignment;
}

inline cv::Point2d throughMatrix(const cv::Mat& m, cv::Point2d p)
{
    const cv::Vec3d q = cv::Matx33d(m) * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}
