#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/wizards/InfoFrame.h"
#include "widgets/QExpandingFrame.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/QVCamInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QJsonValue>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int cameraIconSide = 128;
constexpr int defaultNetworkRate = 15;
constexpr int defaultDownloadLimitMb = 20;
constexpr int networkWarmUpFrames = 1;
constexpr int usbWarmUpFrames = 3;

// Values of another JSON type count as missing.
bool jsonBool(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

double jsonNumber(const QJsonObject& object, const QString& key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

// The interpolation row belongs to the program's work with the material
// height: a wizard run without the main window on screen does not offer it.
bool mainWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return qobject_cast<const QMainWindow*>(window) && window->isVisible(); });
}

} // namespace

void NewCameraWizard::setCamera(std::shared_ptr<UserDeviceCamera> record)
{
    if (!player || !record)
        return;
    player->setCamera(record);
    editedRecord = record;
    nameEdited = true;
    if (record->CameraType == CameraUsb) {
        lastDeviceId = record->LastCamera;
        lastDeviceName = record->LastCameraName;
    }
}

void NewCameraWizard::enterEditMode()
{
    setWindowTitle(tr("Edit Camera", "Window title for a dialog which edits camera settings"));
    {
        const QSignalBlocker quiet(this);
        for (const int id : pageIds()) {
            if (id != EditCameraPage && id != CalibrateWithWizardPage && id != AlignWithWizardPage)
                removePage(id);
        }
    }
    // The camera page is the first page now; the option keeps Back away when
    // the wizard lays its buttons out again.
    setOption(QWizard::NoBackButtonOnStartPage, true);
    button(BackButton)->hide();
    button(FinishButton)->hide();
    button(NextButton)->show();
    setButtonText(NextButton, tr("Finish"));
    player->setActive(true);
    loadEditCameraPage();
    if (startActionValue == int(StartAction::LensCalibration) || startActionValue == int(StartAction::Alignment))
        QTimer::singleShot(0, this, [guard = QPointer<NewCameraWizard>(this)] {
            if (guard)
                guard->runStartAction();
        });
}

void NewCameraWizard::runStartAction()
{
    // As a click on the panel's button would: the form binds its handler.
    switch (StartAction(startActionValue)) {
    case StartAction::LensCalibration:
        emit ui->pbCalibLens->clicked();
        break;
    case StartAction::Alignment:
        emit ui->pbCalibAlignment->clicked();
        break;
    case StartAction::None:
        break;
    }
    startActionValue = int(StartAction::None);
}

void NewCameraWizard::loadEditCameraPage()
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    ui->camNameEditText->setText(record->DisplayName);
    cameraType = record->CameraType;
    mountType = record->MountType;
    player->setMountType(mountType);
    ui->cameraPanel->setTitle(mountType == MountHead ? tr("Head Mounted Camera") : tr("Over-head Camera"));
    updateTypeLabels();

    const bool usb = cameraType == CameraUsb;
    const bool network = cameraType == CameraHttp;
    if (usb)
        loadUsbSource(*record);
    else if (network)
        loadNetworkSource(*record);
    ui->sourceUvcWidget->setVisible(usb);
    ui->reconnectRow->setVisible(usb);
    ui->sourceHttpWidget->setVisible(network);
    ui->pollingRow->setVisible(network);
    ui->frameLimitRow->setVisible(network);
    ui->camIcon->setPixmap(defaultCameraIcon(cameraType).pixmap(cameraIconSide, cameraIconSide));
    updateTypeLabels();

    const int warmUp = network ? networkWarmUpFrames : usbWarmUpFrames;
    ui->warmUpFramesBox->setValue(int(jsonNumber(record->json, u"CameraWarmUpFrames"_s, warmUp)));
    ui->cbAlignmentByHeight->setChecked(jsonBool(record->json, u"AlignmentInterpolateByHeight"_s, mountType != MountHead));
    ui->alignmentByHeightRow->setVisible(mainWindowShown());

    reloadRecordStreamInfo(*record);
    refreshCalibrationViews();
    updateSourceInfoFrame();
    player->loadSelectedCalibration();
    applySelectedAlignment();
    startEditStream(*record);
}

void NewCameraWizard::loadUsbSource(const UserDeviceCamera& record)
{
    {
        const QSignalBlocker byId(ui->rbReconnectId);
        const QSignalBlocker byName(ui->rbReconnectName);
        const bool matchById = jsonBool(record.json, u"MatchById"_s, true);
        (matchById ? ui->rbReconnectId : ui->rbReconnectName)->setChecked(true);
    }
    {
        // Quiet: an emptied box would otherwise clear the record's mode.
        const QSignalBlocker quiet(ui->fpsComboBox);
        ui->fpsComboBox->clear();
    }
    if (!player->availableModes().isEmpty())
        onModesAvailable(player->availableModes(), player->selectedModeIndex());
    if (const auto shown = player->cameraRecord())
        fillCameraPageDevices(shown);
    const QSignalBlocker quiet(ui->sourceComboBox);
    for (int i = 0; i < ui->sourceComboBox->count(); ++i) {
        if (ui->sourceComboBox->itemData(i).value<QVCamInfo>().id == record.LastCamera) {
            ui->sourceComboBox->setCurrentIndex(i);
            break;
        }
    }
}

void NewCameraWizard::loadNetworkSource(const UserDeviceCamera& record)
{
    const QString url = record.json.value(u"CameraURL"_s).toString();
    // The address may carry a login: its password is never shown.
    ui->sourceIPAddress->setText(cameraUrlForDisplay(resolveCameraUrl(url).toString()));
    {
        const QSignalBlocker quiet(ui->sbCameraPollingRate);
        ui->sbCameraPollingRate->setValue(jsonNumber(record.json, u"CameraURLRate"_s, defaultNetworkRate));
    }
    // The player reads the limit from the record when it opens the address.
    ui->frameSizeLimitBox->setValue(int(jsonNumber(record.json, u"CameraURLDownloadLimit"_s, defaultDownloadLimitMb)));
}

void NewCameraWizard::startEditStream(const UserDeviceCamera& record)
{
    if (player->state() != Vision::ConnectionState::Disconnected)
        return;
    if (record.CameraType == CameraUsb) {
        const QVCamInfo entry = ui->sourceComboBox->currentData().value<QVCamInfo>();
        if (!entry.namesCamera())
            return;
        // The mode the stream holds, else the record's.
        const Vision::CameraTarget& held = player->currentTarget();
        player->requestDeviceSource(entry.id, entry.name, held.resolution ? held.resolution : record.CaptureResolution,
                                    held.pixelFormat ? held.pixelFormat : record.CaptureFormat,
                                    held.rate ? held.rate : record.CaptureFPS, record.CameraType);
    } else if (record.CameraType == CameraHttp) {
        const QString url = record.json.value(u"CameraURL"_s).toString();
        if (!url.isEmpty())
            player->requestHttpSource(resolveCameraUrl(url).toString());
    }
}

void NewCameraWizard::reloadRecordStreamInfo(const UserDeviceCamera& record)
{
    player->loadFromCamera(&record);
    player->setCameraState(record.LastCameraName, streamSize);
}

void NewCameraWizard::addSourceInfoFrame()
{
    QExpandingFrame* source = makeInfoFrame(u"sourceInfoFrame"_s, tr("Source Info"), false, ui->sourcePanel);
    ui->sourceVLayout->addWidget(source);
    sourceInfoView = infoFrameView(source);
    ui->calibContentLayout->addWidget(makeInfoFrame(u"editCalibInfoFrame"_s, tr("Calibration Info"), false, ui->lensCalibPanel));
    ui->alignContentLayout->addWidget(makeInfoFrame(u"editAlignInfoFrame"_s, tr("Alignment Info"), false, ui->alignmentPanel));
}

void NewCameraWizard::addAdvancedFrame()
{
    // The camera settings group folds away: the summary page keeps the room
    // for the preview, and the page fits a small screen.
    advancedFrame = new QExpandingFrame(ui->editCameraPage);
    advancedFrame->setObjectName(u"expandSettings"_s);
    advancedFrame->setTitle(tr("Advanced Settings"));
    advancedFrame->setStyleSheet(
        u"#expandSettings { border: 1px solid palette(mid); border-radius: 4px; padding: 2px; }"_s);
    const int at = ui->settingsRowLayout->indexOf(ui->camSettingPanel);
    ui->settingsRowLayout->removeWidget(ui->camSettingPanel);
    advancedFrame->addContentWidget(ui->camSettingPanel);
    ui->settingsRowLayout->insertWidget(std::max(at, 0), advancedFrame);
}

void NewCameraWizard::updateSourceInfoFrame()
{
    if (!sourceInfoView || !player || !player->cameraRecord())
        return;
    sourceInfoView->setHtml(player->state() == Vision::ConnectionState::Connected
                                ? player->cameraInfoHtml() + calibrationModeHtml()
                                : u"<p><i>%1</i></p>"_s.arg(tr("Not connected")));
}
