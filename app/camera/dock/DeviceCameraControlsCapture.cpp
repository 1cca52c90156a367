// The panel's captures: a still into the document, the overlay layers the
// dock composes, the panel's own overlay refresh and the head camera's
// choice between a scan and a single capture.
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/CameraOverlayControls.h"
#include "camera/dock/MultiCameraWidget.h"

#include "camera/overlay/CameraOverlayLayers.h"
#include "camera/overlay/HeadCaptureMove.h"
#include "camera/overlay/StillCapture.h"

#include "base/RenderPreferences.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolPosition.h"
#include "messages/MessageBoxes.h"
#include "player/StreamPlayer.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int singleCaptureTimeoutMs = 10000;

} // namespace

StillCapture& DeviceCameraControls::stillCapture()
{
    // A replaced player gets a capture of its own; one still running keeps the old.
    if (capture && capture->player() != player && !capture->updating()) {
        capture->deleteLater();
        capture = nullptr;
    }
    if (!capture) {
        AppContext* context = owner ? &owner->appContext() : windowHost.context;
        Q_ASSERT(context);
        capture = new StillCapture(*context, player, this);
        capture->setUpdatingChanged([this] {
            setUpdating(capture && capture->updating());
            if (capture && !capture->updating() && pendingOverlay)
                QMetaObject::invokeMethod(this, &DeviceCameraControls::runPendingOverlayRequest, Qt::QueuedConnection);
        });
    }
    return *capture;
}

void DeviceCameraControls::wireCaptureButtons()
{
    if (refreshOverlay)
        connect(refreshOverlay, &QToolButton::clicked, this, &DeviceCameraControls::onRefreshOverlayClicked);
    if (captureCalibrated)
        connect(captureCalibrated, &QPushButton::clicked, this, [this] { CaptureImage(true); });
    if (captureRaw)
        connect(captureRaw, &QPushButton::clicked, this, [this] { CaptureImage(false); });
}

void DeviceCameraControls::CaptureImage(bool undistort, std::function<void()> completion)
{
    if (!player || (!owner && !windowHost.context))
        return;
    stillCapture().captureImage(undistort, std::move(completion));
}

void DeviceCameraControls::RequestOverlayLayers(const Cancellable& cancel, std::optional<double> dpm, bool warmUp,
                                                OverlayLayerFunction layer, std::function<void()> completion)
{
    const UserDevice* device = owner ? owner->currentDevice() : nullptr;
    if (!player || !device) {
        if (completion)
            completion();
        return;
    }
    StillCapture& still = stillCapture();
    if (still.updating()) {
        // Wait for the running capture rather than deliver nothing.
        if (dropPendingOverlay)
            dropPendingOverlay();
        pendingOverlay = [this, cancel, dpm, warmUp, layer, completion] {
            RequestOverlayLayers(cancel, dpm, warmUp, layer, completion);
        };
        dropPendingOverlay = [cancel, completion] {
            if (!cancel.isCancelled() && completion)
                completion();
        };
        return;
    }
    CameraOverlaySetup setup;
    setup.bed = QSizeF(device->Width, device->Height);
    setup.mirrorX = owner->mirrorsX();
    setup.mirrorY = owner->mirrorsY();
    setup.dpm = dpm;
    setup.maxSize = owner->overlayControls().maxSize;
    if (player->mountType() == MountHead) {
        const ToolPosition head = owner->appContext().machine().tools().state().position(OriginMachine);
        setup.headPosition = QPointF(head.value(ToolPosition::X), head.value(ToolPosition::Y));
    }
    still.requestOverlayLayers(cancel, warmUp, cameraOverlayProjector(*player, setup), std::move(layer),
                               std::move(completion));
}

void DeviceCameraControls::runPendingOverlayRequest()
{
    std::function<void()> request = std::move(pendingOverlay);
    pendingOverlay = {};
    dropPendingOverlay = {};
    if (request)
        request();
}

void DeviceCameraControls::captureOverlayLayers(const Cancellable& cancel, std::optional<double> dpm,
                                                OverlayLayerFunction layer, std::function<void()> completion)
{
    if (!player || !player->isReadyForOverlay()) {
        if (completion)
            completion();
        return;
    }
    if (!player->isActive()) {
        setTemporarilyActive(true);
        player->setActive(true);
        updateStreamIndicator();
    }
    RequestOverlayLayers(cancel, dpm, true, std::move(layer), std::move(completion));
}

void DeviceCameraControls::UpdateOverlay(std::optional<double> dpm)
{
    if (!owner || !player || player->state() != Vision::ConnectionState::Connected)
        return;
    for (const auto& panel : owner->cameraPanels()) {
        if (panel.get() == this) {
            owner->updateOverlayFrom({panel}, dpm);
            return;
        }
    }
}

void DeviceCameraControls::onRefreshOverlayClicked()
{
    if (!player || !player->isReadyForOverlay()) {
        showWarningMessage(tr("Camera Not Aligned"),
                           tr("You need to fully calibrate and align this camera before refreshing the overlay"), false,
                           false, owner ? owner->appContext().dialogParent() : nullptr);
        return;
    }
    if (player->mountType() != MountHead) {
        UpdateOverlay(std::nullopt);
        return;
    }
    askHeadScan();
}

void DeviceCameraControls::askHeadScan()
{
    if (!owner)
        return;
    AppContext& context = owner->appContext();
    QRectF selected;
    for (Shape* shape : context.selection().selectedShapes()) {
        const Rect2& r = shape->Bounds();
        selected = selected.united(QRectF(r.x, r.y, r.w, r.h));
    }
    QMessageBox question(box);
    question.setWindowTitle(tr("Overlay Scan"));
    question.setText(QString::fromUtf8("\u26A0\uFE0F ") + tr("Laser head will move to perform scan"));
    QPushButton* scanSelected = question.addButton(tr("Scan Selected Shapes"), QMessageBox::AcceptRole);
    QPushButton* scanWorkspace = question.addButton(tr("Scan Workspace"), QMessageBox::AcceptRole);
    QPushButton* single = question.addButton(tr("Single Capture"), QMessageBox::ActionRole);
    question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(single);
    if (auto* buttons = question.findChild<QDialogButtonBox*>()) {
        buttons->setOrientation(Qt::Vertical);
        buttons->setCenterButtons(true);
    }
    scanSelected->setEnabled(!selected.isEmpty());
    question.exec();
    const QPointer<DeviceCameraControls> self(this);
    const UserDevice* device = owner->currentDevice();
    if (question.clickedButton() == scanSelected) {
        owner->ScanOverlay(this, selected);
    } else if (question.clickedButton() == scanWorkspace && device) {
        owner->ScanOverlay(this, QRectF(0, 0, device->Width, device->Height));
    } else if (question.clickedButton() == single) {
        HeadCaptureMove move(context);
        if (move.moveHeadForCapture(player->cameraRecord().get(), std::nullopt, singleCaptureTimeoutMs) && self)
            UpdateOverlay(std::nullopt);
    }
}
