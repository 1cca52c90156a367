// What the user asks of the panel: the camera menu (Edit, Remove, Export),
// the indicators and a double click on the preview, which open the camera
// wizard; and the events of the title and preview the panel filters.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/CameraPasswordDialog.h"
#include "camera/CameraSettingsIODialog.h"
#include "camera/CameraSettingsWidget.h"
#include "camera/wizards/NewCameraWizard.h"
#include "context/AppContext.h"
#include "messages/MessageBoxes.h"

#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace {

constexpr int menuHeaderWeight = 700;

QAction* addMenuEntry(QMenu& menu, const QString& text, const char* icon, const QString& tip)
{
    QAction* action = menu.addAction(QIcon(QLatin1String(icon)), text);
    action->setToolTip(tip);
    return action;
}

} // namespace

void DeviceCameraControls::on_customContextMenuRequested(const QPoint& pos)
{
    const UserDeviceCamera* record = cameraRecord();
    if (!record || !box)
        return;
    QMenu menu(box);
    menu.setToolTipsVisible(true);
    auto* header = new QLabel(record->DisplayName, &menu);
    header->setContentsMargins(24, 4, 16, 4);
    QFont bold = header->font();
    bold.setWeight(QFont::Weight(menuHeaderWeight));
    header->setFont(bold);
    auto* headerAction = new QWidgetAction(&menu);
    headerAction->setDefaultWidget(header);
    menu.addAction(headerAction);
    menu.addSeparator();
    QAction* edit = addMenuEntry(menu, tr("Edit", "Camera menu"), ":/res/icons/settings-24-128.png",
                                 tr("Open the camera setup wizard", "Camera menu tooltip"));
    QAction* remove = addMenuEntry(menu, tr("Remove", "Camera menu"), ":/res/icons/delete-128.png",
                                   tr("Remove this camera from the device"));
    QAction* exportEntry = addMenuEntry(menu, tr("Export", "Camera menu"), ":/res/icons/save-128.png",
                                        tr("Save this camera's settings to a .qvcm file"));
    // The export dialog reads the window's folders and preferences.
    exportEntry->setEnabled(windowHost.context != nullptr);
    QPointer<DeviceCameraControls> self(this);
    connect(edit, &QAction::triggered, this, [self] {
        if (self)
            self->openCameraSettings(int(WizardStart::Normal));
    });
    connect(remove, &QAction::triggered, this, [self] {
        if (self)
            self->showRemoveQuestion();
    });
    connect(exportEntry, &QAction::triggered, this, [self] {
        if (self)
            self->exportCamera();
    });
    menu.exec(box->mapToGlobal(pos));
}

void DeviceCameraControls::showRemoveQuestion()
{
    if (!player || !box)
        return;
    const bool yes = showQuestionMessage(tr("Remove Camera"), tr("Are you sure you want to remove this camera?"),
                                         true, false, box);
    if (!yes)
        return;
    player->deleteCamera();
    emit removeRequested(this);
}

void DeviceCameraControls::exportCamera()
{
    if (!windowHost.context || !player || !player->cameraRecord())
        return;
    CameraSettingsIODialog dialog(*windowHost.context, box);
    dialog.exportCameraSettings(player->cameraRecord());
}

void DeviceCameraControls::enterPassword()
{
    UserDeviceCamera* record = cameraRecord();
    if (!record || record->CameraType != CameraHttp)
        return;
    QWidget* parent = windowHost.context ? windowHost.context->dialogParent() : box.data();
    if (!CameraPasswordDialog::askForCamera(*record, parent))
        return;
    player->notifyCameraChanged();
    connectToCamera();
}

void DeviceCameraControls::onIndicatorClicked(int which)
{
    switch (which) {
    case 0:
        // A camera that refused its login asks for the password, not the wizard.
        if (player && player->needsPassword()) {
            enterPassword();
            break;
        }
        // An unavailable network camera gets a new connection attempt first.
        if (player && !player->isDeviceAvailable())
            player->requestHttpSourceFromCamera();
        openCameraSettings(int(WizardStart::Normal));
        break;
    case 1:
        openCameraSettings(int(WizardStart::LensCalibration));
        break;
    default:
        openCameraSettings(int(WizardStart::Alignment));
        break;
    }
}

bool DeviceCameraControls::openCameraSettings(int startAction)
{
    if (!player)
        return false;
    pauseTimer->stop();
    player->setPreviewMode(false);
    player->saveCamera();
    flags[static_cast<size_t>(ActivityFlag::OwnWizard)] = true;
    const bool accepted = runWizard(startAction);
    if (accepted) {
        player->notifyCameraChanged();
        emit overlayDpmRangeChanged();
    } else {
        player->applyPendingCamera();
    }
    flags[static_cast<size_t>(ActivityFlag::OwnWizard)] = false;
    player->setActive(true);
    refreshAfterCameraChange();
    player->setPreviewMode(true);
    if (activityFlag(int(ActivityFlag::Minimised)))
        startPauseTimer();
    return accepted;
}

bool DeviceCameraControls::runWizard(int startAction)
{
    AppContext* context = windowHost.context;
    QWidget* parent = context ? context->dialogParent() : box.data();
    std::unique_ptr<NewCameraWizard> wizard;
    if (context && windowHost.service)
        wizard = std::make_unique<NewCameraWizard>(parent, player, *windowHost.service, *context, windowHost.road);
    else if (context)
        wizard = std::make_unique<NewCameraWizard>(parent, player, *context, windowHost.road);
    else if (windowHost.service)
        wizard = std::make_unique<NewCameraWizard>(parent, player, *windowHost.service);
    else
        wizard = std::make_unique<NewCameraWizard>(parent, player);
    wizard->setStartAction(startAction);
    return wizard->exec() == QDialog::Accepted;
}

bool DeviceCameraControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == previewWatch.data() && event->type() == QEvent::MouseButtonDblClick) {
        openCameraSettings(int(WizardStart::Normal));
        if (preview)
            preview->setToolTip(statusSummaryText());
        updateStatusIndicators();
        return true;
    }
    if (watched == titleWatch.data()) {
        if (event->type() == QEvent::Resize)
            updateTitle();
        else if (event->type() == QEvent::MouseButtonPress && minimise)
            minimise->toggle();
    }
    return QObject::eventFilter(watched, event);
}
