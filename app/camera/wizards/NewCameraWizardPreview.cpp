#include "camera/wizards/NewCameraWizardPreview.h"

#include "frames/VisionFrameData.h"
#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include <QMetaObject>
#include <QPixmap>

void NewCameraWizardPreview::feed(const VisionFrame& frame, AspectQLabel* target, const Job& work)
{
    if (!frame || !target || !work)
        return;
    label = target;
    run = work;
    if (frame->placeholder) {
        cancel();
        showStatus(target, frame->text);
        return;
    }
    if (busy) {
        pending = frame;
        return;
    }
    start(frame);
}

void NewCameraWizardPreview::start(const VisionFrame& frame)
{
    busy = true;
    const QSize target = label->size() * label->devicePixelRatioF();
    const quint64 mine = generation;
    QPointer<QObject> guard = owner;
    job = run(frame, [this, guard, mine, target](Picture result) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [this, guard, mine, target, result = std::move(result)] {
                if (guard)
                    finished(mine, result, target);
            },
            Qt::AutoConnection);
    });
}

void NewCameraWizardPreview::finished(quint64 of, const Picture& result, QSize target)
{
    if (of != generation)
        return;
    busy = false;
    // On the GUI thread now, where an image may become a pixmap.
    QPixmap picture = std::holds_alternative<QPixmap>(result) ? std::get<QPixmap>(result)
                                                              : QPixmap::fromImage(std::get<QImage>(result));
    if (label && !picture.isNull()) {
        if (!target.isEmpty() && target != picture.size())
            picture = picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation); // keeps thin lines
        label->setScaledPixmap(picture);
    }
    if (!pending)
        return;
    const VisionFrame next = std::exchange(pending, {});
    if (onPending)
        onPending(next);
    else if (label && run)
        start(next);
}

void NewCameraWizardPreview::cancel()
{
    job.cancel();
    forget();
}

void NewCameraWizardPreview::forget()
{
    job = Cancellable();
    ++generation;
    busy = false;
    pending = {};
}

void NewCameraWizardPreview::showStatus(AspectQLabel* label, const QString& text)
{
    if (!label)
        return;
    const qreal ratio = label->devicePixelRatioF();
    label->setPixmapGenerator([ratio, text](QSize size) { return statusPixmap(size, ratio, text); });
}

QPixmap NewCameraWizardPreview::statusPixmap(QSize size, qreal ratio, const QString& text)
{
    // The player's own status picture, so every camera view shows a state alike.
    return Vision::StreamPlayer::makePlaceholderPixmap(text, size, ratio);
}
