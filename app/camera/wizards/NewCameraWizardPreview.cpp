#include "camera/wizards/NewCameraWizardPreview.h"

#include "frames/VisionFrameData.h"
#include "widgets/AspectQLabel.h"

#include <QMetaObject>
#include <QPainter>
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
    job = run(frame, [this, guard, mine, target](QImage result) {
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

void NewCameraWizardPreview::finished(quint64 of, const QImage& result, QSize target)
{
    if (of != generation)
        return;
    busy = false;
    if (label && !result.isNull()) {
        QPixmap picture = QPixmap::fromImage(result);
        if (!target.isEmpty() && target != picture.size())
            picture = picture.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
        label->setScaledPixmap(picture);
    }
    if (pending && label && run) {
        const VisionFrame next = std::exchange(pending, {});
        start(next);
    }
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
    QPixmap picture((size.isEmpty() ? QSize(1, 1) : size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter | Qt::TextWordWrap, text);
    return picture;
}
