#include "streams/CanvasProjection.h"

#include "device/CameraMatrices.h"
#include "device/SensorModes.h"
#include "device/UserDeviceCameraAlignment.h"
#include "streams/StreamConfig.h"

#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace Vision {

namespace {

constexpr double referenceSide = 2400.0;
constexpr double marginAtScaleOne = 20.0;
constexpr int bicubicBelow = 512;
constexpr int headMount = 2;

// Horizontal and vertical offsets of the workspace on the inner area.
QPointF placement(const CanvasSettings& settings, const CanvasGeometry& g)
{
    const double w = settings.workspace->x();
    const double h = settings.workspace->y();
    const double tx = g.innerWidth * 0.5 - w * 0.5 * g.pixelsPerMm + (settings.mirrorX ? g.innerWidth : 0);
    const double ty = g.innerHeight * 0.5 - h * 0.5 * g.pixelsPerMm + (settings.mirrorY ? 0 : g.innerHeight);
    return {tx, ty};
}

} // namespace

CanvasSettings CanvasSettings::from(const StreamConfig& config, const std::array<double, 4>& background, double scale)
{
    CanvasSettings settings;
    if (config.workspaceSize)
        settings.workspace = config.workspaceSize();
    if (config.overheadOrigin)
        settings.overheadOrigin = config.overheadOrigin();
    if (config.headPosition)
        settings.headPosition = config.headPosition();
    if (config.axisMapping)
        settings.axis = config.axisMapping(QPointF(1, -1));
    settings.mirrorX = config.mirrorX;
    settings.mirrorY = config.mirrorY;
    settings.outputScale = scale;
    settings.background = background;
    return settings;
}

double CanvasSettings::scale() const
{
    return outputScale > 0 ? outputScale : 1.0;
}

QPointF CanvasSettings::origin(int mountType) const
{
    if (mountType == headMount)
        return headPosition.value_or(QPointF());
    return overheadOrigin;
}

std::optional<CanvasGeometry> canvasGeometry(const CanvasSettings& settings)
{
    if (!settings.workspace || !(settings.workspace->x() > 0) || !(settings.workspace->y() > 0))
        return std::nullopt;
    const double w = settings.workspace->x();
    const double h = settings.workspace->y();
    CanvasGeometry g;
    g.scale = settings.scale();
    g.pixelsPerMm = g.scale * referenceSide / std::max(w, h);
    g.innerWidth = int(std::ceil(w * g.pixelsPerMm));
    g.innerHeight = int(std::ceil(h * g.pixelsPerMm));
    g.margin = int(std::lround(g.scale * marginAtScaleOne));
    g.lineThickness = std::max(1, int(std::lround(3 * g.scale)));
    return g;
}

CanvasProjection computeCanvasProjection(const cv::Mat& image, const UserDeviceCameraAlignment& record,
                                         const SensorModes& modes, int mountType, QPointF origin, bool colour,
                                         const CanvasSettings& settings)
{
    CanvasProjection result = canvasPlacement(image.size(), record, modes, mountType, origin, settings);
    if (result.valid)
        result.canvas = cv::Mat(result.geometry.innerHeight + 2 * result.geometry.margin,
                                result.geometry.innerWidth + 2 * result.geometry.margin, colour ? CV_8UC3 : CV_8UC1,
                                cv::Scalar::all(255));
    return result;
}

CanvasProjection canvasPlacement(cv::Size size, const UserDeviceCameraAlignment& record, const SensorModes& modes,
                                 int mountType, QPointF origin, const CanvasSettings& settings)
{
    CanvasProjection result;
    const std::optional<CanvasGeometry> geometry = canvasGeometry(settings);
    const QList<double> numbers = record.imageProjection();
    if (!geometry || numbers.size() != 9 || !(record.imageDpm() > 0))
        return result;
    const CanvasGeometry& g = *geometry;
    const std::optional<FrameMapping> mapping =
        modes.mapping(QSize(record.imageWidth(), record.imageHeight()), QSize(size.width, size.height));
    if (!mapping)
        return result; // the alignment is not known to describe these frames
    cv::Mat p = projectionForFrame(matrixFromList(numbers), *mapping);
    if (mountType == headMount)
        p = translateMatrix(p, origin);
    p = normalizeProjection(p);
    p = scaleMatrixRows(p, g.pixelsPerMm * settings.axis.x(), g.pixelsPerMm * settings.axis.y());
    const QPointF offset = placement(settings, g);
    result.warp = translateMatrix(p, offset.x() - 0.5, offset.y() - 0.5);
    result.geometry = g;
    result.interpolation = g.innerWidth >= bicubicBelow || g.innerHeight >= bicubicBelow ? cv::INTER_LINEAR
                                                                                         : cv::INTER_CUBIC;
    result.valid = true;
    return result;
}

void projectImageToCanvas(const cv::Mat& image, CanvasProjection& projection, int mountType)
{
    const CanvasGeometry& g = projection.geometry;
    cv::Mat& canvas = projection.canvas;
    cv::Mat inner = canvas(cv::Rect(g.margin, g.margin, g.innerWidth, g.innerHeight));
    try {
        cv::warpPerspective(image, inner, projection.warp, inner.size(), projection.interpolation,
                            cv::BORDER_CONSTANT, cv::Scalar::all(255));
    } catch (const cv::Exception& e) {
        qWarning().noquote() << (mountType == headMount ? "projectHeadImageToCanvas" : "projectOverheadImageToCanvas")
                             << "warpPerspective exception" << e.what();
        return;
    }
    drawWorkspaceFrame(canvas, g);
}

void drawWorkspaceFrame(cv::Mat& canvas, const CanvasGeometry& geometry)
{
    const int m = geometry.margin;
    cv::Scalar black = cv::Scalar::all(0);
    if (canvas.channels() == 4)
        black[3] = 255; // an opaque line on a picture with alpha
    cv::rectangle(canvas, cv::Point(m, m), cv::Point(canvas.cols - m - 1, canvas.rows - m - 1), black,
                  geometry.lineThickness, cv::LINE_8);
}

std::optional<QPointF> imageCentreOnCanvas(const UserDeviceCameraAlignment* record, int mountType,
                                           const CanvasSettings& settings)
{
    const std::optional<CanvasGeometry> geometry = canvasGeometry(settings);
    if (!record || !record->valid || !geometry)
        return std::nullopt;
    const QList<double> numbers = record->imageProjection();
    if (numbers.size() != 9 || record->imageWidth() < 1 || record->imageHeight() < 1)
        return std::nullopt;
    const cv::Mat p = matrixFromList(numbers);
    const cv::Vec3d centre(record->imageWidth() / 2.0, record->imageHeight() / 2.0, 1.0);
    const cv::Mat mapped = p * cv::Mat(centre);
    const double z = mapped.at<double>(2);
    if (z == 0)
        return std::nullopt;
    QPointF mm(mapped.at<double>(0) / z, mapped.at<double>(1) / z);
    if (mountType == headMount && settings.headPosition)
        mm += *settings.headPosition;
    const CanvasGeometry& g = *geometry;
    const QPointF offset = placement(settings, g);
    return QPointF(mm.x() * g.pixelsPerMm * settings.axis.x() + offset.x() + g.margin - 0.5,
                   mm.y() * g.pixelsPerMm * settings.axis.y() + offset.y() + g.margin - 0.5);
}

} // namespace Vision
