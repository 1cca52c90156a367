// The live preview: frames from the player are rendered on the camera
// library's task queue at the label's pixel size, one at a time, the newest
// waiting; a status frame replaces whatever was being rendered.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/dock/CameraPreviewQueue.h"

#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "service/StreamAppearance.h"
#include "widgets/AspectQLabel.h"

#include <QPointer>

#include <cmath>

void DeviceCameraControls::onFrameArrived(const VisionFrame& frame)
{
    if (!preview || !frame)
        return;
    // A status frame does not wait behind a render: it replaces it at once.
    if (frame->placeholder || previewQueue->offer(frame))
        dispatchPreview(frame);
}

void DeviceCameraControls::dispatchPreview(const VisionFrame& frame)
{
    if (!preview || !player || !frame)
        return;
    if (frame->placeholder) {
        previewQueue->cancelAll();
        const QString text = frame->text;
        QPointer<AspectQLabel> label(preview);
        preview->setPixmapGenerator([label, text](QSize size) {
            const double ratio = label ? label->devicePixelRatioF() : 1.0;
            return Vision::StreamPlayer::makePlaceholderPixmap(text, size, ratio);
        });
        return;
    }
    // At the preference's preview quality (Fast, Mid, Smooth).
    const PreviewScaling scaling = previewScaling(cameraServiceOf().streamAppearance().previewQuality);
    const double ratio = scaling.devicePixels ? preview->devicePixelRatioF() : 1.0;
    const QSize target(int(std::lround(preview->width() * ratio)), int(std::lround(preview->height() * ratio)));
    QPointer<DeviceCameraControls> self(this);
    // Without a stream nothing renders and nothing answers: the preview must not wait for it.
    if (!player->stream())
        return;
    previewQueue->started(player->previewImageAsync(
        frame, target,
        [self](QImage image) {
            if (self)
                self->onPreviewRendered(std::move(image));
        },
        scaling.mode));
}

void DeviceCameraControls::onPreviewRendered(QImage image)
{
    const VisionFrame next = previewQueue->finished();
    if (!preview)
        return;
    if (!image.isNull())
        preview->setScaledPixmap(QPixmap::fromImage(std::move(image)));
    if (next)
        dispatchPreview(next);
}

const CameraPreviewQueue& DeviceCameraControls::previewPacing() const
{
    return *previewQueue;
}
