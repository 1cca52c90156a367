#include "camera/overlay/OverlayProjectionAlignment.h"

#include "device/AlignmentProjection.h"
#include "device/CalibrationModeFit.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/CameraTypes.h"
#include "device/CameraZOffset.h"
#include "device/UserDeviceCamera.h"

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
    alignment.refusal = why.isEmpty() ? QStringLiteral("an alignment to blend does not describe the frames") : why;
    return alignment;
}

OverlayAlignment interpolatedAlignment(const UserDeviceCamera& camera, QSize frameSize, QPointF headPosition)
{
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Aligned;
    cv::Mat projection;
    double dpm = 0.0;
    if (!CameraReproject::InterpolateAlignment(camera.ImageAlignments, cv::Size(frameSize.width(), frameSize.height()),
                                               projection, dpm))
        return {};
    qInfo().noquote() << "OVERLAY: ProjectionOverlayImage interpolated" << "z:" << currentCameraZOffset() << "DPM:" << dpm
                      << "frameSize:" << frameSize.width() << "x" << frameSize.height();
    alignment.projection = normalizeProjection(translateMatrix(projection, headShift(camera, headPosition)));
    alignment.dpm = dpm;
    return alignment;
}

OverlayAlignment streamAlignment(const UserDeviceCamera& camera, const UserDeviceCameraAlignment& current,
                                 QSize frameSize, QPointF headPosition)
{
    const QList<double> numbers = current.imageProjection();
    const double dpm = current.imageDpm();
    const int w0 = current.imageWidth();
    const int h0 = current.imageHeight();
    qInfo().noquote() << "OVERLAY: ProjectionOverlayImage streamAlignment:" << current.AlignmentName << "DPM:" << dpm
                      << "ImageSize:" << w0 << "x" << h0 << "frameSize:" << frameSize.width() << "x"
                      << frameSize.height();
    const StreamAlignment stream = alignmentProjectionForStream(numbers, dpm, w0, h0, frameSize, camera.MountType,
                                                                headShift(camera, headPosition));
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Aligned;
    alignment.projection = stream.projection;
    alignment.dpm = stream.dpm;
    return alignment;
}

} // namespace

OverlayAlignment overlayAlignmentFor(const UserDeviceCamera& camera, const UserDeviceCameraAlignment* current,
                                     const CameraReproject* lens, QSize frameSize, QPointF headPosition)
{
    if (!camera.ImageAlignments.isEmpty() && current && current->valid) {
        OverlayAlignment alignment;
        if (camera.json.value(QLatin1String("AlignmentInterpolateByHeight")).toBool(true))
            alignment = interpolatedAlignment(camera, frameSize, headPosition);
        else
            alignment = streamAlignment(camera, *current, frameSize, headPosition);
        const QString refusal =
            alignmentModeText(QSize(current->imageWidth(), current->imageHeight()), frameSize);
        if (!refusal.isEmpty() || alignment.projection.empty())
            return refusedAlignment(refusal);
        return alignment;
    }
    OverlayAlignment alignment;
    if (lens && lens->hasLegacyPerspective) {
        alignment.kind = OverlayAlignmentKind::LegacyMap;
        alignment.legacyPerspective = lens->scaledLegacyPerspective(cv::Size(frameSize.width(), frameSize.height()));
        alignment.mapScale = camera.json.value(QLatin1String("mapScale")).toDouble(1.0);
    }
    return alignment;
}
