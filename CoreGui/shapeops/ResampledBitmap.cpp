#include "shapeops/ResampledBitmap.h"

#include "base/DebugLogFlag.h"
#include "image/ImageAllocationLimit.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <climits>
#include <cmath>

namespace {

// The image the resamplers read: the processed image (adjustments and crop
// applied) when there is one, else the source.
QImage resampleSourceImage(BitmapShape& bitmap)
{
    const QImage processed = bitmap.ProcessedImage();
    return processed.isNull() ? bitmap.sourceImage : processed;
}

} // namespace

std::optional<std::array<Point2, 4>> bitmapWorldCorners(BitmapShape& bitmap)
{
    PathShape* outline = bitmap.GetPath();
    if (!outline || outline->verts.size() != 4)
        return std::nullopt;
    const XForm world = bitmap.GetWorldTransform();
    const auto at = [&](int k) { return world.map(outline->verts.at(k).pos()); };
    return std::array<Point2, 4>{at(1), at(0), at(3), at(2)};
}

std::optional<ResamplePlan> planResample(QSize sourceSize, double doubleArea, const Rect2& box)
{
    if (sourceSize.isEmpty() || !(doubleArea > 0.0) || !std::isfinite(doubleArea))
        return std::nullopt;
    ResamplePlan plan;
    plan.box = box;
    plan.scale = std::sqrt(double(sourceSize.width()) * sourceSize.height() / doubleArea * 2.0);
    // A line of pixels is still an image: a side rounds up to one pixel.
    const double width = std::max(1.0, std::round(double(box.w) * plan.scale));
    const double height = std::max(1.0, std::round(double(box.h) * plan.scale));
    if (!std::isfinite(width) || !std::isfinite(height) || width * height > double(maxSampledPixels)
        || width > maxImageSide || height > maxImageSide)
        return std::nullopt;
    // The resolution must fit the image's integer dots per metre.
    if (!(box.w > 0.0f) || !(box.h > 0.0f) || width / box.w * 1000.0 > INT_MAX || height / box.h * 1000.0 > INT_MAX)
        return std::nullopt;
    plan.size = QSize(int(width), int(height));
    return plan;
}

BitmapShape* resampleBitmap(BitmapShape& bitmap, double doubleArea, const Rect2& box,
                            const std::function<QImage(const QImage&, const ResamplePlan&)>& resample)
{
    const QImage source = resampleSourceImage(bitmap);
    const QSize sourceSize = source.size();
    const std::optional<ResamplePlan> planned = planResample(sourceSize, doubleArea, box);
    if (!planned)
        return nullptr;
    const ResamplePlan& plan = *planned;
    QElapsedTimer timer;
    timer.start();
    QImage target = resample(source, plan);
    const qint64 elapsedMicroseconds = timer.nsecsElapsed() / 1000;
    if (target.isNull())
        return nullptr;
    if (debugLogFlag()) {
        qDebug() << "Src area:" << sourceSize.width() * qint64(sourceSize.height()) << "Dest area:" << doubleArea
                 << "scale:" << plan.scale;
        qDebug() << "srcSize:" << sourceSize.width() << "x" << sourceSize.height() << "dstSize:" << target.width()
                 << "x" << target.height();
        qDebug() << "uSec:" << elapsedMicroseconds;
    }
    target.setDotsPerMeterX(int(std::lround(target.width() / (double(plan.box.w) / 1000.0))));
    target.setDotsPerMeterY(int(std::lround(target.height() / (double(plan.box.h) / 1000.0))));
    auto* result = new BitmapShape;
    result->cutSetting = bitmap.cutSetting;
    result->cutOrder = bitmap.cutOrder;
    result->powerScale = bitmap.powerScale;
    // The pixels are already what the source showed; keep them as they are.
    result->SetImage(target, false, true);
    const Point2 centre(plan.box.x + plan.box.w * 0.5f, plan.box.y + plan.box.h * 0.5f);
    result->SetTransform(XForm(centre));
    return result;
}
