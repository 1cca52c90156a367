// Vision::StreamPlayer: the frame processing it offers the camera panels,
// and the grid previews.

#include "player/StreamPlayer.h"

#include "device/UserDeviceCameraAlignment.h"
#include "streams/CalibratedStream.h"

#include <QJsonValue>
#include <QPointer>

namespace Vision {

Cancellable StreamPlayer::undistortAsync(const VisionFrame& frame, ImageCallback callback)
{
    return currentStream ? currentStream->undistortAsync(frame, std::move(callback)) : Cancellable();
}

Cancellable StreamPlayer::undistortLumaAsync(const VisionFrame& frame, MatrixCallback callback)
{
    return currentStream ? currentStream->undistortLumaAsync(frame, std::move(callback)) : Cancellable();
}

Cancellable StreamPlayer::alignAsync(const VisionFrame& frame, ImageCallback callback)
{
    return currentStream ? currentStream->alignAsync(frame, std::move(callback)) : Cancellable();
}

Cancellable StreamPlayer::alignLumaAsync(const VisionFrame& frame, MatrixCallback callback)
{
    return currentStream ? currentStream->alignLumaAsync(frame, std::move(callback)) : Cancellable();
}

Cancellable StreamPlayer::previewImageAsync(const VisionFrame& frame, QSize size, ImageCallback callback,
                                            Qt::TransformationMode mode)
{
    return currentStream ? currentStream->previewImageAsync(frame, size, std::move(callback), mode) : Cancellable();
}

bool StreamPlayer::drawsGridOn(bool placeholder, QSize frameSize) const
{
    if (placeholder || !grid || !alignment || !alignment->valid)
        return false;
    // A frame the alignment does not describe comes back unaligned: no grid on it.
    return lens.sensorModes.mapping(QSize(alignment->imageWidth(), alignment->imageHeight()), frameSize).has_value();
}

Cancellable StreamPlayer::alignWithGridAsync(const VisionFrame& frame, std::function<void(QPixmap)> callback)
{
    if (!callback)
        return alignAsync(frame, {});
    QPointer<StreamPlayer> self(this);
    const bool placeholder = frame && frame->placeholder;
    const QSize frameSize = frame ? frame->size : QSize();
    return alignAsync(frame, [self, callback = std::move(callback), placeholder, frameSize](QImage picture) {
        if (!self)
            return;
        if (picture.isNull()) {
            // Still an answer: a caller that keeps one job in flight waits for it
            // (a frame that fails to decode would stall its preview otherwise).
            callback(QPixmap());
            return;
        }
        QPixmap pixmap = QPixmap::fromImage(picture);
        if (self->drawsGridOn(placeholder, frameSize)) {
            self->grid->paintGrid(pixmap, self->overlayGridColour);
            self->paintTileGrid(pixmap);
        }
        callback(pixmap);
    });
}

Cancellable StreamPlayer::alignLumaWithGridAsync(const VisionFrame& frame, ImageCallback callback)
{
    if (!callback)
        return alignLumaAsync(frame, {});
    QPointer<StreamPlayer> self(this);
    const bool placeholder = frame && frame->placeholder;
    const QSize frameSize = frame ? frame->size : QSize();
    return alignLumaAsync(frame, [self, callback = std::move(callback), placeholder, frameSize](cv::Mat luma) {
        if (!self)
            return;
        if (luma.empty()) {
            callback(QImage()); // still an answer, as alignWithGridAsync gives one
            return;
        }
        const QImage grey(luma.data, luma.cols, luma.rows, int(luma.step), QImage::Format_Grayscale8);
        QImage picture = grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (self->drawsGridOn(placeholder, frameSize))
            self->grid->paintGrid(picture, self->overlayGridColour);
        callback(picture);
    });
}

void StreamPlayer::paintTileGrid(QPixmap& pixmap) const
{
    if (!grid || !currentStream || !alignment)
        return;
    const QSizeF tile(alignment->json.value("TileGridX").toDouble(), alignment->json.value("TileGridY").toDouble());
    if (!(tile.width() > 0) || !(tile.height() > 0))
        return;
    if (const std::optional<QPointF> centre = currentStream->imageCentreOnCanvas())
        grid->paintTileGrid(pixmap, *centre, tile, overlayScaleValue);
}

} // namespace Vision
