#include "camera/overlay/OverlayProjection.h"

#include "device/CameraMatrices.h"
#include "device/ProjectedImageBounds.h"
#include "image/ImageAllocationLimit.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int bicubicBelow = 512;      // both sides under this: bicubic, else bilinear
constexpr double legacyFrameWidth = 2592.0; // the older map's reference frame width
constexpr double legacyFrameDpm = 5800.0;   // and its resolution at map scale 1

double chosenDpm(const OverlayProjectionInput& input, double natural)
{
    if (input.dpm)
        return *input.dpm;
    const double dpm = std::round(natural);
    const int cap = overlayDpmCap(input.maxSize, input.bed);
    return cap != 0 ? std::min(double(cap), dpm) : dpm;
}

// The raster at dpm, or none (logged) when it cannot be allocated: outside
// records carry the resolutions, so a few digits could ask for billions of pixels.
std::optional<QSize> rasterFor(const OverlayProjectionInput& input, double dpm)
{
    const double k = dpm / 1000.0;
    const double w = std::ceil(input.bed.width() * k);
    const double h = std::ceil(input.bed.height() * k);
    const int bits = std::max(8, int(input.image.elemSize()) * 8);
    const bool sane = w >= 1.0 && h >= 1.0 && w <= maxImageSide && h <= maxImageSide;
    if (sane && imageAllocationAllowed(qint64(w), qint64(h), bits))
        return QSize(int(w), int(h));
    qWarning().noquote() << "OVERLAY: overlay raster refused:" << w << "x" << h << "pixels at DPM" << dpm
                         << "is beyond the image allocation limit";
    return std::nullopt;
}

cv::Mat alignedTransform(const OverlayProjectionInput& input, double k, QSize raster)
{
    cv::Mat t = scaleMatrixRows(input.alignment.projection, k, k);
    t = scaleMatrixRows(t, input.mirrorX ? -1.0 : 1.0, input.mirrorY ? 1.0 : -1.0);
    const double tx = raster.width() / 2.0 - input.bed.width() / 2.0 * k + (input.mirrorX ? raster.width() : 0) - 0.5;
    const double ty = raster.height() / 2.0 - input.bed.height() / 2.0 * k + (input.mirrorY ? 0 : raster.height()) - 0.5;
    return translateMatrix(t, tx, ty);
}

// The older map's space is already the raster's orientation at its own
// resolution: rescale it and put the frame's centre on the raster's centre
// (single precision, as the older maps were made).
cv::Mat legacyTransform(const OverlayProjectionInput& input, double natural, double dpm, QSize raster)
{
    const cv::Mat t = scaleMatrixRows(input.alignment.legacyPerspective, dpm / natural, dpm / natural);
    const auto r = float(natural);
    const auto g = float(dpm);
    const auto shift = [&](double bedSide, int halfFrame, int rasterSide) {
        const auto half = float(bedSide) / 2.0f;
        return ((half - float(halfFrame) / r * 1000.0f) - (half - float(rasterSide) * 0.5f / g * 1000.0f)) * g / 1000.0f
            - 0.5f;
    };
    return translateMatrix(t, shift(input.bed.width(), input.image.cols / 2, raster.width()),
                           shift(input.bed.height(), input.image.rows / 2, raster.height()));
}

// Cuts the plan to the bounds of the frame's outline on the raster.
void cropToFrame(OverlayProjectionPlan& plan, cv::Size imageSize)
{
    const QSize raster = plan.raster;
    cv::Rect2f b = projectedImageBounds(plan.transform, imageSize, cv::Rect2f(0, 0, raster.width(), raster.height()));
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height))
        b = cv::Rect2f(0, 0, raster.width(), raster.height());
    // Copies: minmax of temporaries hands back references to them.
    const std::pair<int, int> xs = std::minmax(int(std::floor(b.x)), int(std::ceil(b.x + b.width)));
    const std::pair<int, int> ys = std::minmax(int(std::floor(b.y)), int(std::ceil(b.y + b.height)));
    const auto [x0, x1] = xs;
    const auto [y0, y1] = ys;
    plan.rect = QRect(x0, y0, x1 - x0, y1 - y0);
    plan.transform = translateMatrix(plan.transform, -x0, -y0);
    plan.centreOffset = Point2(float(x0 + (x1 - x0) / 2.0 - raster.width() / 2.0),
                               float(y0 + (y1 - y0) / 2.0 - raster.height() / 2.0));
}

// The frame as it is: its own rectangle at DPM 1000.
OverlayProjectionPlan unprojected(const OverlayProjectionInput& input)
{
    OverlayProjectionPlan plan;
    plan.rect = QRect(QPoint(0, 0), input.frameSize);
    plan.transform = cv::Mat::eye(3, 3, CV_64F);
    return plan;
}

} // namespace

cv::Scalar overlayBackgroundColour(bool darkBackground)
{
    const double v = darkBackground ? 72.0 : 248.0;
    return {v, v, v, 255.0};
}

int overlayDpmCap(int maxSize, QSizeF bed)
{
    const double longer = std::max(bed.width(), bed.height());
    if (maxSize <= 0 || !(longer > 0.0))
        return 0;
    const double cap = std::ceil(maxSize * 1024.0 / (longer / 1000.0) / 10.0) * 10.0;
    return cap < double(std::numeric_limits<int>::max()) ? int(cap) : std::numeric_limits<int>::max();
}

std::optional<OverlayProjectionPlan> planOverlayProjection(const OverlayProjectionInput& input)
{
    const OverlayAlignment& alignment = input.alignment;
    if (alignment.kind == OverlayAlignmentKind::Refused) {
        qWarning().noquote() << "OVERLAY: no projection:" << alignment.refusal;
        return std::nullopt;
    }
    const bool legacy = alignment.kind == OverlayAlignmentKind::LegacyMap;
    if (alignment.kind == OverlayAlignmentKind::None
        || (legacy ? alignment.legacyPerspective.empty() : alignment.projection.empty()))
        return unprojected(input);
    const double natural =
        legacy ? input.image.cols / legacyFrameWidth * legacyFrameDpm * alignment.mapScale : alignment.dpm;
    // An older map without a scale has no resolution to rescale from: it maps nothing.
    if (legacy && !(natural > 0.0 && std::isfinite(natural)))
        return unprojected(input);
    const double dpm = chosenDpm(input, natural);
    const std::optional<QSize> raster = rasterFor(input, dpm);
    if (!raster)
        return std::nullopt;
    OverlayProjectionPlan plan;
    plan.projected = true;
    plan.raster = *raster;
    plan.dpm = int(dpm);
    plan.transform = legacy ? legacyTransform(input, natural, dpm, *raster) : alignedTransform(input, dpm / 1000.0, *raster);
    if (input.crop)
        cropToFrame(plan, input.image.size());
    else
        plan.rect = QRect(QPoint(0, 0), *raster);
    return plan;
}

cv::Mat warpOverlay(const OverlayProjectionPlan& plan, const cv::Mat& image, const cv::Scalar& fill)
{
    if (!plan.projected)
        return image.clone();
    // warpPerspective would take an empty size for the source's.
    if (plan.rect.width() < 1 || plan.rect.height() < 1)
        return {};
    const cv::Size size(plan.rect.width(), plan.rect.height());
    const int interpolation = size.width < bicubicBelow && size.height < bicubicBelow ? cv::INTER_CUBIC : cv::INTER_LINEAR;
    cv::Mat warped;
    try {
        cv::warpPerspective(image, warped, plan.transform, size, interpolation, cv::BORDER_CONSTANT, fill);
    } catch (const cv::Exception& e) {
        qWarning() << "DeviceCameraControls::ProjectionOverlayImage warpPerspective exception" << e.what();
        return image.clone();
    }
    return warped;
}

std::optional<ProjectedOverlay> projectOverlayImage(const OverlayProjectionInput& input, const cv::Scalar& background)
{
    const std::optional<OverlayProjectionPlan> plan = planOverlayProjection(input);
    if (!plan)
        return std::nullopt;
    return ProjectedOverlay{warpOverlay(*plan, input.image, background), plan->rect, plan->dpm, plan->centreOffset};
}

std::optional<ProjectedOverlayLayer> projectOverlayLayer(const OverlayProjectionInput& input,
                                                         const cv::Scalar& background, const cv::Mat& weightMask)
{
    const std::optional<OverlayProjectionPlan> plan = planOverlayProjection(input);
    if (!plan)
        return std::nullopt;
    // The mask weighs the undistorted frame pixel by pixel; one of another size is brought to it.
    cv::Mat mask = weightMask;
    if (!mask.empty() && !input.image.empty() && mask.size() != input.image.size())
        cv::resize(weightMask, mask, input.image.size(), 0, 0, cv::INTER_LINEAR);
    ProjectedOverlayLayer layer;
    layer.image = {warpOverlay(*plan, input.image, background), plan->rect, plan->dpm, plan->centreOffset};
    layer.mask = warpOverlay(*plan, mask, cv::Scalar(0, 0, 0, 0));
    return layer;
}
