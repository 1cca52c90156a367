// The cameras dock's panels: one per camera record of the current device,
// made on a device switch, by Add Camera, by an import or by the migration
// of older settings, and taken out by a switch, a rebuild or a removal.
#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/CameraOverlayControls.h"
#include "camera/dock/CamerasDockFit.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/wizards/NewCameraWizard.h"
#include "ui_MultiCameraWidget.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "messages/MessageBoxes.h"

#include "device/LegacyCameraSettings.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QGridLayout>
#include <QTimer>
#include <QToolButton>

namespace {

QString pointerText(const void* pointer)
{
    return QStringLiteral("0x%1").arg(quintptr(pointer), 0, 16);
}

// The device's key in the set of migration offers.
QString migrationKey(const UserDevice& device)
{
    return device.GUID.isEmpty() ? device.DisplayName : device.GUID;
}

} // namespace

// ---- Device switch ----------------------------------------------------------------

void MultiCameraWidget::SetDevice(UserDevice* next)
{
    qInfo().noquote() << "[NewStream] SetDevice pDev=" << pointerText(next) << "current_device=" << pointerText(device);
    if (next == device) {
        const QList<std::shared_ptr<DeviceCameraControls>> panels = cameras;
        for (const auto& panel : panels)
            panel->DeviceReady();
        return;
    }
    switchDevice(next);
}

void MultiCameraWidget::switchDevice(UserDevice* next)
{
    qInfo("[NewStream] SetDevice: ClearControls");
    ClearControls();
    updateOverlayButtons();
    // The previous device's camera picture does not belong under the next one's bed.
    if (EditWindow* canvas = context.canvas(); canvas && canvas->backgroundOverlay())
        canvas->clearBackgroundOverlay();
    ensureCameraGrid();
    endOverlayScan();
    loadOverlaySettings(next);
    if (EditWindow* canvas = context.canvas(); canvas && next)
        canvas->setOverlayOpacity(overlayControls().opacity);
    device = next;
    if (next)
        for (const std::shared_ptr<UserDeviceCamera>& record : QList(next->Cameras)) {
            auto player = std::make_shared<Vision::StreamPlayer>();
            player->setCamera(record);
            addCameraControls(std::move(player));
        }
    updateOverlayDpmRange();
    updateOverlayButtons();
    ui->pbMigrate->setVisible(next && hasOlderSettingsOnly(*next));
    if (next)
        offerMigration(*next);
}

bool MultiCameraWidget::hasOlderSettingsOnly(const UserDevice& candidate) const
{
    return candidate.Cameras.isEmpty() && isLegacyCalibrationJson(&candidate.Settings);
}

void MultiCameraWidget::offerMigration(UserDevice& next)
{
    const QString key = migrationKey(next);
    if (migrationOffers.contains(key) || !hasOlderSettingsOnly(next))
        return;
    migrationOffers.insert(key);
    // The user is told, not asked: the older settings cannot be used as they are.
    showQuestionMessage(tr("Migrate Camera Settings"),
                        tr("Older camera settings were found for this device. Corvane will migrate them to the 2.1 "
                           "format now."),
                        false, true, this);
    migrateOlderSettings();
}

void MultiCameraWidget::ensureCameraGrid()
{
    if (cameraGrid)
        return;
    cameraGrid = new QGridLayout;
    cameraGrid->setObjectName(QStringLiteral("cameraGrid"));
    ui->verticalLayout_2->insertLayout(0, cameraGrid);
}

// ---- Panels -------------------------------------------------------------------------

void MultiCameraWidget::ClearControls()
{
    qInfo().noquote() << "[NewStream] ClearControls: count=" << cameras.size();
    const QList<std::shared_ptr<DeviceCameraControls>> panels = std::exchange(cameras, {});
    for (const auto& panel : panels) {
        const UserDeviceCamera* record = panel->cameraRecord();
        qInfo().noquote() << "[NewStream] ClearControls: Shutdown+RemoveControls for"
                          << (record ? record->DisplayName : QString());
        panel->Shutdown();
        panel->destroyPanelWidgets();
    }
    for (QWidget* widget : std::as_const(layoutWidgets))
        ui->verticalLayout_2->removeWidget(widget);
    for (QWidget* widget : std::as_const(gridWidgets)) {
        ui->verticalLayout_2->removeWidget(widget);
        if (cameraGrid)
            cameraGrid->removeWidget(widget);
    }
    layoutWidgets.clear();
    gridWidgets.clear();
}

std::shared_ptr<DeviceCameraControls> MultiCameraWidget::addCameraControls(std::shared_ptr<Vision::StreamPlayer> player)
{
    if (!player)
        return {};
    DeviceCameraControls::Host host{&context, wizardRoad(), idleJobs, nullptr};
    auto panel = std::make_shared<DeviceCameraControls>(std::move(player), this, std::move(host));
    cameras.append(panel);
    // The panel's widgets go below those already there, above the spacer.
    const int index = ui->verticalLayout_2->indexOf(ui->gbCameraActions);
    panel->buildPanel(ui->scrollAreaWidgetContents, index, controlTitles(), layoutWidgets, gridWidgets);
    // An opened camera is scrolled into the view once the layout has taken its new size.
    connect(panel.get(), &DeviceCameraControls::openedChanged, this,
            [this, guard = QPointer<DeviceCameraControls>(panel.get())](bool opened) {
                if (!opened)
                    return;
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard && fit) {
                        fit->refit();
                        fit->showPanel(*guard);
                    }
                });
            });
    if (fit)
        fit->refit();
    // Removal comes from the panel's own menu: it finishes before the panel goes.
    connect(
        panel.get(), &DeviceCameraControls::removeRequested, this,
        [this, guard = QPointer<DeviceCameraControls>(panel.get())] {
            if (guard)
                removeCameraPanel(guard);
        },
        Qt::QueuedConnection);
    connect(panel.get(), &DeviceCameraControls::overlayButtonsChanged, this, &MultiCameraWidget::updateOverlayButtons);
    connect(panel.get(), &DeviceCameraControls::overlayDpmRangeChanged, this,
            &MultiCameraWidget::updateOverlayDpmRange);
    for (Activity flag : {Activity::DockVisible, Activity::MonitorAwake, Activity::NoWizardOpen})
        panel->setActivityFlag(int(flag), activityFlag(flag));
    const QToolButton* collapse = panel->minimiseButton();
    panel->setActivityFlag(int(DeviceCameraControls::ActivityFlag::Minimised), !collapse || collapse->isChecked());
    panel->Startup();
    updateOverlayButtons();
    return panel;
}

void MultiCameraWidget::removeCameraPanel(DeviceCameraControls* panel)
{
    const auto found = std::find_if(cameras.cbegin(), cameras.cend(),
                                    [panel](const auto& candidate) { return candidate.get() == panel; });
    if (!panel || found == cameras.cend())
        return;
    const std::shared_ptr<DeviceCameraControls> keep = *found;
    keep->Shutdown();
    if (QWidget* box = keep->groupBox()) {
        layoutWidgets.removeAll(box);
        ui->verticalLayout_2->removeWidget(box);
    }
    if (QWidget* preview = keep->previewContainer())
        gridWidgets.removeAll(preview);
    keep->destroyPanelWidgets();
    cameras.removeOne(keep);
    updateOverlayButtons();
}

std::shared_ptr<DeviceCameraControls> MultiCameraWidget::findCameraControls(const UserDeviceCamera& record) const
{
    for (const auto& panel : cameras)
        if (const UserDeviceCamera* own = panel->cameraRecord(); own && own->GUID == record.GUID)
            return panel;
    return {};
}

std::shared_ptr<DeviceCameraControls> MultiCameraWidget::panelOfRecord(const UserDeviceCamera* record) const
{
    if (!record)
        return {};
    for (const auto& panel : cameras)
        if (panel->cameraRecord() == record)
            return panel;
    return {};
}

// ---- Record changes -----------------------------------------------------------------

void MultiCameraWidget::DeviceCameraPreferencesChanged(const UserDeviceCamera* record)
{
    qInfo().noquote() << "[NewStream] DeviceCameraPreferencesChanged arg=" << pointerText(record);
    if (const std::shared_ptr<DeviceCameraControls> panel = panelOfRecord(record)) {
        panel->settingsReload();
        return;
    }
    UserDevice* shown = device;
    if (!shown)
        return;
    qInfo("[NewStream] DeviceCameraPreferencesChanged: SetDevice(nullptr)");
    SetDevice(nullptr);
    qInfo("[NewStream] DeviceCameraPreferencesChanged: SetDevice(pDev)");
    SetDevice(shown);
    qInfo("[NewStream] DeviceCameraPreferencesChanged: done");
}

void MultiCameraWidget::restartCameraPanel(const UserDeviceCamera* record)
{
    const std::shared_ptr<DeviceCameraControls> panel = panelOfRecord(record);
    if (!panel)
        return;
    panel->Shutdown();
    panel->resetControlRows();
    panel->Startup();
}

// ---- Adding and migrating -----------------------------------------------------------

void MultiCameraWidget::on_pbAddCamera_clicked()
{
    setActivityFlag(Activity::NoWizardOpen, false);
    {
        NewCameraWizard wizard(this, {}, context, wizardRoad());
        // The machine's session chooses the vendor cards and offers the
        // migration of older settings, as from Manage Cameras.
        wizard.setPresetMachine(&context.machine());
        if (wizard.exec() == QDialog::Accepted)
            if (std::shared_ptr<Vision::StreamPlayer> player = wizard.takeStreamPlayer()) {
                addCameraControls(std::move(player));
                updateOverlayDpmRange();
            }
    }
    setActivityFlag(Activity::NoWizardOpen, true);
}

void MultiCameraWidget::on_pbMigrate_clicked()
{
    migrateOlderSettings();
}

bool MultiCameraWidget::migrateOlderSettings()
{
    std::shared_ptr<UserDeviceCamera> record = device ? loadUserDeviceCamera(device) : nullptr;
    if (!record)
        return false;
    auto player = std::make_shared<Vision::StreamPlayer>();
    player->setCamera(record);
    player->registerCamera();
    addCameraControls(std::move(player));
    ui->pbMigrate->hide();
    return true;
}
