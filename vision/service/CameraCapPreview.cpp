#include "service/CameraCap.h"

#include "modes/ModeList.h"

#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>

#include <any>

namespace {

// The frame's picture scaled into target (never beyond its own size); a null
// picture when cancelled or when the frame has none.
QImage scaledPreview(const VisionFrame& frame, QSize target, Qt::TransformationMode mode, const Cancellable& cancel)
{
    if (cancel.isCancelled())
        return {};
    const QImage image = frame.toImage();
    if (image.isNull())
        return {};
    return image.scaled(target.boundedTo(image.size()), Qt::KeepAspectRatio, mode);
}

QString modeToolTip(const ModeEntry* entry, float fps)
{
    if (!entry)
        return CameraCap::tr("Invalid Mode");
    float rate = 0;
    entry->deviceModeFor(fps, nullptr, &rate);
    return entry->name + ' ' + QString::number(rate, 'g', 6) + QStringLiteral("fps");
}

} // namespace

std::shared_ptr<VisionStreamer> CameraCap::Preview(const std::shared_ptr<VisionDevice>& device, int modeIndex,
                                                   float fps, float maxRate, QLabel* label, int scaleMode,
                                                   TaskQueue* queue, Cancellable cancel)
{
    qDebug() << "CAMERA: preview stream started";
    const ModeList* modes = device ? device->modes() : nullptr;
    const ModeEntry* entry = modes ? modes->at(modeIndex) : nullptr;
    if (label)
        label->setToolTip(modeToolTip(entry, fps));
    if (!entry)
        return VisionDevice::emptyStreamer();
    // The label may go while a subscription or a job still runs: both hold it guarded.
    const QPointer<QLabel> target(label);
    TaskQueue* jobs = queue ? queue : &previewQueue;
    auto onFrame = [cancel, jobs, target, scaleMode](VisionFrame frame) {
        // One job at a time: a frame that comes while one runs is dropped.
        if (cancel.isCancelled() || !target || !jobs->isIdle())
            return;
        const PreviewScaling scaling = previewScaling(scaleMode);
        const QSize size = scaling.devicePixels ? target->size() * target->devicePixelRatioF() : target->size();
        const Qt::TransformationMode mode = scaling.mode;
        jobs->enqueue([frame, size, mode, cancel]() -> std::any { return scaledPreview(frame, size, mode, cancel); },
                      [target, cancel](std::any result, bool error, quint32) {
                          const QImage* image = std::any_cast<QImage>(&result);
                          if (error || cancel.isCancelled() || !target || !image || image->isNull())
                              return;
                          target->setPixmap(QPixmap::fromImage(*image));
                          target->setMinimumSize(1, 1);
                      });
    };
    auto onFinished = [cancel, target] {
        if (cancel.isCancelled() || !target)
            return;
        target->setToolTip(QString());
        target->setPixmap(QPixmap());
    };
    return device->streamMode(modeIndex, fps, 0, 0, maxRate, std::move(onFrame), std::move(onFinished));
}

void CameraCap::StartPreview(const std::shared_ptr<VisionDevice>& device, int modeIndex, float fps, float maxRate,
                             QStackedWidget* stack, TaskQueue* queue, Cancellable cancel, StreamerCallback onStreamer)
{
    if (!device)
        return;
    // Weak: a start that never comes must not keep the device.
    device->start([self = QPointer(this), weak = std::weak_ptr(device), modeIndex, fps, maxRate,
                   page = QPointer(stack), queue, cancel, onStreamer = std::move(onStreamer)](ModeList*) {
        const auto started = weak.lock();
        if (cancel.isCancelled() || !self || !page || !started)
            return;
        page->setCurrentIndex(1);
        QWidget* previewPage = page->widget(1);
        QLabel* label = previewPage ? previewPage->findChild<QLabel*>() : nullptr;
        if (!label)
            return;
        // At the program's preview quality.
        auto streamer = self->Preview(started, modeIndex, fps, maxRate, label, self->streamAppearance().previewQuality,
                                      queue, cancel);
        if (onStreamer)
            onStreamer(std::move(streamer));
    });
}
