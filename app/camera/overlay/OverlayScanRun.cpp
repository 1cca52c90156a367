#include "camera/overlay/OverlayScanRun.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>

#include <memory>

int OverlayScanRun::run(const QList<Point2>& stops, const StillCapture::LayerFunction& layer)
{
    wasCancelled = false;
    if (stops.isEmpty())
        return 0;
    openProgress(int(stops.size()));
    if (steps.scanning)
        steps.scanning(true);
    int completed = 0;
    for (int i = 0; i < stops.size(); ++i) {
        if (!runStop(i, stops.at(i), layer))
            break;
        ++completed;
    }
    closeProgress();
    if (steps.scanning)
        steps.scanning(false);
    return completed;
}

void OverlayScanRun::openProgress(int stops)
{
    dialog = new QProgressDialog(parent);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setLabelText(QCoreApplication::translate("MultiCameraWidget", "Capturing overlay..."));
    dialog->setRange(0, 4 * stops);
    dialog->setMinimumWidth(300);
    dialog->setMinimumDuration(200);
    dialog->setModal(true);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setValue(0);
}

bool OverlayScanRun::stopRequested()
{
    wasCancelled = wasCancelled || !dialog || dialog->wasCanceled();
    return wasCancelled || !steps.streamConnected || !steps.streamConnected();
}

bool OverlayScanRun::runStop(int index, Point2 stop, const StillCapture::LayerFunction& layer)
{
    const int timeout = index == 0 ? firstTimeoutMs : laterTimeoutMs;
    if (dialog)
        dialog->setValue(4 * index);
    const bool moved = steps.moveHead && steps.moveHead(stop, timeout);
    QCoreApplication::processEvents();
    if (dialog)
        dialog->setValue(4 * index + 1);
    QCoreApplication::processEvents();
    if (stopRequested() || !moved)
        return false;
    auto delivered = std::make_shared<bool>(false);
    const Cancellable cancel;
    if (dialog)
        dialog->setValue(4 * index + 2);
    steps.requestLayers(cancel, layer, [delivered] { *delivered = true; });
    while (!*delivered && !stopRequested()) {
        QThread::msleep(layerPollMs);
        QCoreApplication::processEvents();
    }
    if (!*delivered) {
        // A layer that comes after the scan has ended must not reach the receiver.
        cancel.cancel();
        return false;
    }
    if (dialog)
        dialog->setValue(4 * index + 3);
    return true;
}

void OverlayScanRun::closeProgress()
{
    if (!dialog)
        return;
    if (!wasCancelled && !dialog->wasCanceled())
        dialog->setValue(dialog->maximum());
    dialog->deleteLater();
    dialog = nullptr;
}
