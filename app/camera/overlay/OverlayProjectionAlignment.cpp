#include "camera/overlay/OverlayProjectionAlignment.h"

#include "device/AlignmentInterpolation.h"
#include "device/AlignmentProjection.h"
#include "device/CalibrationModeFit.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/CameraTypes.h"
#include "device/CameraZOffset.h"
#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

QPointF headShift(const UserDeviceCamera& camera, QPointF headPosition)
{
    return camera.MountType == MountHead ? headPosition : QPointF();
}

OverlayAlignment refusedAlignment(const QString& why)
{
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Refused;
    alignment.refusal = why;
    return alignment;
}

bool blendsByHeight(const UserDeviceCamera& camera)
{
    return camera.json.value(QLatin1String("AlignmentInterpolateByHeight")).toBool(true);
}

OverlayAlignment interpolatedAlignment(const UserDeviceCamera& camera, QSize frameSize, const SensorModes& modes,
                                       QPointF headPosition)
{
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Aligned;
    cv::Mat projection;
    double dpm = 0.0;
    if (!CameraReproject::InterpolateAlignment(camera.ImageAlignments, cv::Size(frameSize.width(), frameSize.height()),
                                               modes, projection, dpm))
        return {};
    qInfo().noquote() << "OVERLAY: ProjectionOverlayImage interpolated" << "z:" << currentCameraZOffset() << "DPM:" << dpm
                      << "frameSize:" << frameSize.width() << "x" << frameSize.height();
    alignment.projection = normalizeProjection(translateMatrix(projection, headShift(camera, headPosition)));
    alignment.dpm = dpm;
    return alignment;
}

OverlayAlignment streamAlignment(const UserDeviceCamera& camera, const UserDeviceCameraAlignment& current,
                                 QSize frameSize, const SensorModes& modes, QPointF headPosition)
{
    const QList<double> numbers = current.imageProjection();
    const double dpm = current.imageDpm();
    const int w0 = current.imageWidth();
    const int h0 = current.imageHeight();
    qInfo().noquote() << "OVERLAY: ProjectionOverlayImage streamAlignment:" << current.AlignmentName << "DPM:" << dpm
                      << "ImageSize:" << w0 << "x" << h0 << "frameSize:" << frameSize.width() << "x"
                      << frameSize.height();
    const StreamAlignment stream = alignmentProjectionForStream(numbers, dpm, w0, h0, frameSize, modes,
                                                                camera.MountType, headShift(camera, headPosition));
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Aligned;
    alignment.projection = stream.projection;
    alignment.dpm = stream.dpm;
    return alignment;
}

// The older overhead map scales with the frame but knows no crop: it holds
// only where the frames show the part of the sensor it was made on.
OverlayAlignment legacyAlignment(const UserDeviceCamera& camera, const CameraReproject& lens, QSize frameSize)
{
    const QSize made(lens.calibrationSize.width, lens.calibrationSize.height);
    if (made.width() > 0 && made.height() > 0) {
        const std::optional<FrameMapping> mapping = lens.sensorModes.mapping(made, frameSize);
        if (!mapping || !mapping->sameArea)
            return refusedAlignment(alignAgainText(made, frameSize));
    }
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::LegacyMap;
    alignment.legacyPerspective = lens.scaledLegacyPerspective(cv::Size(frameSize.width(), frameSize.height()));
    alignment.mapScale = camera.json.value(QLatin1String("mapScale")).toDouble(1.0);
    return alignment;
}

} // namespace

OverlayAlignment overlayAlignmentFor(const UserDeviceCamera& camera, const UserDeviceCameraAlignment* current,
                                     const CameraReproject* lens, QSize frameSize, QPointF headPosition)
{
    const SensorModes modes = lens ? lens->sensorModes : SensorModes();
    if (!camera.ImageAlignments.isEmpty() && current && current->valid) {
        const QString refusal = alignmentsModeText(
            current, overlayAlignmentsAt(camera, current, currentCameraZOffset()), frameSize, modes);
        if (!refusal.isEmpty())
            return refusedAlignment(refusal);
        const OverlayAlignment alignment = blendsByHeight(camera)
            ? interpolatedAlignment(camera, frameSize, modes, headPosition)
            : streamAlignment(camera, *current, frameSize, modes, headPosition);
        if (alignment.projection.empty())
            return refusedAlignment(QCoreApplication::translate(
                "OverlayProjectionAlignment", "The camera's alignments do not map its pictures. Align the camera again."));
        return alignment;
    }
    if (lens && lens->hasLegacyPerspective)
        return legacyAlignment(camera, *lens, frameSize);
    return {};
}
