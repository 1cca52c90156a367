// The four-mark dialog's camera: the live view, the one still it takes and
// the Vexlar 2 / Core's automatic capture.
#include "camera/wizards/AutoVexlarCapture.h"
#include "camera/wizards/CameraAlignmentWizard.h"

#include "ui_CameraAlignmentWizard.h"

#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"
#include "service/CameraCap.h"
#include "sources/VisionDeviceSource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {

constexpr double referenceWidth = 2592.0;
constexpr double referenceDpm = 5800.0;

} // namespace

std::shared_ptr<VisionDevice> CameraAlignmentWizard::captureDevice() const
{
    if (!camera || deviceIndex < 0)
        return {};
    int position = deviceIndex;
    for (VisionDeviceSource* source : camera->sources().sources()) {
        if (position < source->devices().size())
            return source->devices().at(position);
        position -= int(source->devices().size());
    }
    return {};
}

int CameraAlignmentWizard::captureModeIndex() const
{
    const std::shared_ptr<VisionDevice> device = captureDevice();
    const ModeList* modes = device ? device->modes() : nullptr;
    if (!modes)
        return 0;
    // The still is undistorted with the lens calibration: the largest mode it
    // is known to hold for (its own, or one the camera places against it).
    const ModeEntry* chosen = nullptr;
    for (int i = 0; i < modes->count(); ++i) {
        const ModeEntry* entry = modes->at(i);
        const bool holds = !lensModel.isCalibrated
            || lensModel.calibrationFits(cv::Size(entry->size.width(), entry->size.height()));
        if (holds && (!chosen || qint64(entry->size.width()) * entry->size.height()
                                     > qint64(chosen->size.width()) * chosen->size.height()))
            chosen = entry;
    }
    if (!chosen) {
        qDebug() << "CameraAlignmentWizard: the lens calibration holds for no mode of the camera";
        chosen = modes->largestMode();
    }
    return chosen ? chosen->position : 0;
}

void CameraAlignmentWizard::startPreview()
{
    const std::shared_ptr<VisionDevice> device = captureDevice();
    if (!device)
        return; // no camera: no preview, no still, Next stays off on the camera page
    const QPointer<CameraAlignmentWizard> self(this);
    const Cancellable cancel = cancelToken;
    device->start([self, cancel, weak = std::weak_ptr(device)](ModeList* modes) {
        const std::shared_ptr<VisionDevice> started = weak.lock();
        if (cancel.isCancelled() || !self || !started)
            return;
        if (modes)
            self->lensModel.setSensorModes(modes->sensorModes());
        const int mode = self->captureModeIndex();
        self->previewStream = self->camera->Preview(started, mode, self->modeValue, 0.0f, self->ui->lblCameraView,
                                                    0, &self->taskQueue, cancel);
        self->frameStream = started->streamMode(mode, self->modeValue, 0, 0, 0.0f,
                                                [self, cancel](VisionFrame frame) {
                                                    if (!cancel.isCancelled() && self)
                                                        self->onPreviewFrame(frame);
                                                },
                                                {});
    });
}

void CameraAlignmentWizard::onPreviewFrame(const VisionFrame& frame)
{
    latestFrame = frame;
    if (camera)
        emit camera->readyForCapture(true);
}

void CameraAlignmentWizard::readyForCapture(bool ready)
{
    if (!ready)
        return;
    if (currentPage() == ChooseCamera) {
        ui->pbNext->setEnabled(true);
        qDebug() << "NEXT: Enabled (ReadyForCapture)";
    }
    ui->pbCapture->setEnabled(true);
    frameReady = true;
    if (autoCaptureArmed && captureWanted) {
        captureWanted = false;
        requestCapture();
    }
}

void CameraAlignmentWizard::requestCapture()
{
    if (capturing)
        return;
    const std::shared_ptr<VisionDevice> device = captureDevice();
    if (!device)
        return;
    capturing = true;
    const QPointer<CameraAlignmentWizard> self(this);
    const Cancellable cancel = cancelToken;
    auto delivered = std::make_shared<bool>(false);
    // One frame of the mode, none skipped; the end without a frame reports an empty picture.
    auto deliver = [self, cancel, delivered](const VisionFrame& frame) {
        if (*delivered || cancel.isCancelled() || !self || !self->camera)
            return;
        *delivered = true;
        emit self->camera->processCapturedImage(0, frame.toImage());
    };
    stillStream = camera->Stream(device, captureModeIndex(), modeValue, 0, 1, 0.0f, deliver,
                                 [deliver] { deliver(VisionFrame()); });
    if (!stillStream)
        deliver(VisionFrame());
}

void CameraAlignmentWizard::processCapturedImage(int requestId, QImage image)
{
    (void)requestId;
    capturing = false;
    if (image.isNull()) {
        qDebug() << "CameraAlignmentWizard: the capture gave no picture";
        return;
    }
    lensModel.UndistortImage(image, capturedImage, cv::Scalar(0, 0, 0), true, false);

    const int dpm = int(capturedImage.width() / referenceWidth * referenceDpm);
    capturedImage.setDotsPerMeterX(dpm);
    capturedImage.setDotsPerMeterY(dpm);
    ui->lblCapView->setPixmap(QPixmap::fromImage(capturedImage.scaled(400, 300, Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation)));
    ui->lblUndistortInstruction->show();
    setNextEnabled(true, 891);
    if (currentPage() == Waiting)
        goToPage(ClickMarks);
}

void CameraAlignmentWizard::startAutoVexlarCapture()
{
    if (!driver)
        return;
    captureWanted = true;
    AutoVexlarCapture wait(*driver, autoSleep, autoClock);
    wait.run();
    autoCaptureArmed = true;
    if (frameReady && captureWanted) {
        QCoreApplication::processEvents();
        captureWanted = false;
        requestCapture();
    }
}
