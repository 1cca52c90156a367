#include "camera/overlay/CameraOverlayLayers.h"

#include "camera/overlay/OverlayProjection.h"
#include "camera/overlay/OverlayProjectionAlignment.h"

#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"

#include <memory>

StillCapture::Projector cameraOverlayProjector(Vision::StreamPlayer& player, const CameraOverlaySetup& setup)
{
    const std::shared_ptr<UserDeviceCamera>& record = player.cameraRecord();
    if (!record)
        return {};
    auto camera = std::make_shared<const UserDeviceCamera>(*record);
    std::shared_ptr<const UserDeviceCameraAlignment> alignment;
    if (const auto current = player.getCurrentAlignment())
        alignment = std::make_shared<const UserDeviceCameraAlignment>(*current);
    auto lens = std::make_shared<const CameraReproject>(player.lensModel());
    return [camera, alignment, lens, setup](const cv::Mat& image, QSize frameSize,
                                            const cv::Scalar& fill) -> std::optional<CaptureProjection> {
        OverlayProjectionInput input;
        input.image = image;
        input.frameSize = frameSize;
        input.alignment = overlayAlignmentFor(*camera, alignment.get(), lens.get(), frameSize, setup.headPosition);
        input.bed = setup.bed;
        input.mirrorX = setup.mirrorX;
        input.mirrorY = setup.mirrorY;
        input.dpm = setup.dpm;
        input.crop = true;
        input.maxSize = setup.maxSize;
        std::optional<ProjectedOverlay> projected = projectOverlayImage(input, fill);
        if (!projected)
            return std::nullopt;
        return CaptureProjection{std::move(projected->image), projected->rect, projected->dpm,
                                 projected->centreOffset};
    };
}

int cameraAlignmentDpm(const Vision::StreamPlayer* player)
{
    const auto alignment = player ? player->getCurrentAlignment() : nullptr;
    return alignment ? int(alignment->imageDpm()) : 0;
}
