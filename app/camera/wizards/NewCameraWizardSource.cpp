#include "camera/wizards/NewCameraWizard.h"
#include "camera/wizards/NewCameraWizardPreview.h"
#include "ui_NewCameraWizard.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "service/FindCameraDevice.h"
#include "service/QVCamInfo.h"
#include "widgets/AspectQLabel.h"
#include "widgets/GatedWizardPage.h"
#include "cameras/VisionDevice.h"
#include "workers/VisionWorker.h"

#include <QUrl>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSet>

#include <functional>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

QString warningHtml(const QString& message)
{
    return u"<p style='color:orange;'><b>%1</b> %2</p>"_s.arg(NewCameraWizard::tr("Warning:"), message);
}

QString hintHtml(const QString& message)
{
    return u"<p>%1</p>"_s.arg(message);
}

int indexWhere(const QComboBox& box, const std::function<bool(const QVCamInfo&)>& matches)
{
    for (int i = 0; i < box.count(); ++i) {
        if (matches(box.itemData(i).value<QVCamInfo>()))
            return i;
    }
    return -1;
}

} // namespace

QVCamInfo NewCameraWizard::selectedFindSource() const
{
    return ui->findSourceComboBox->currentData().value<QVCamInfo>();
}

bool NewCameraWizard::differsFromPreferred(const QVCamInfo& entry) const
{
    if (!lastDeviceId.isEmpty())
        return entry.id != lastDeviceId;
    return !lastDeviceName.isEmpty() && !entry.name.contains(lastDeviceName, Qt::CaseInsensitive);
}

void NewCameraWizard::refreshFindSourcePage()
{
    const auto record = player->cameraRecord();
    if (record) {
        ui->findSourceUvcWidget->setVisible(record->CameraType == CameraUsb);
        ui->findSourceHttpWidget->setVisible(record->CameraType == CameraHttp);
        if (record->CameraType == CameraUsb)
            fillFindSourceDevices(*record);
        else if (record->CameraType == CameraHttp)
            showNetworkSource(*record);
    }
    findSourceStatusChanged();
    updateFindSourceInfo();
}

void NewCameraWizard::fillFindSourceDevices(UserDeviceCamera& record)
{
    auto* box = ui->findSourceComboBox;
    const QSignalBlocker blocker(box);
    const QVCamInfo current{record.LastCameraName, record.LastCamera, findCameraDevice(service.sources(), record)};
    QSet<QString> excluded;
    for (const auto& other : std::as_const(otherCameras)) {
        if (other && other.get() != &record && !other->LastCamera.isEmpty())
            excluded.insert(other->LastCamera);
    }
    service.FillDeviceCombo(box, current, &excluded);
    if (box->currentIndex() >= 0) {
        const QVCamInfo chosen = selectedFindSource();
        record.setLastCamera(chosen.id, chosen.name);
        if (differsFromPreferred(chosen)) {
            int better = lastDeviceId.isEmpty()
                             ? -1
                             : indexWhere(*box, [&](const QVCamInfo& e) { return e.id == lastDeviceId; });
            if (better < 0 && !lastDeviceName.isEmpty())
                better = indexWhere(*box, [&](const QVCamInfo& e) {
                    return e.namesCamera() && e.name.contains(lastDeviceName, Qt::CaseInsensitive);
                });
            if (better >= 0) {
                box->setCurrentIndex(better);
                const QVCamInfo preferred = selectedFindSource();
                record.setLastCamera(preferred.id, preferred.name);
            }
        }
    }
    const QVCamInfo chosen = selectedFindSource();
    if (chosen.namesCamera() && player->state() == Vision::ConnectionState::Disconnected)
        player->requestDeviceSource(chosen.id, chosen.name, record.CaptureResolution, record.CaptureFormat,
                                    record.CaptureFPS, CameraUsb);
}

void NewCameraWizard::showNetworkSource(const UserDeviceCamera& record)
{
    const QString url = record.json.value(u"CameraURL"_s).toString();
    const double rate = record.json.value(u"CameraURLRate"_s).toDouble(15);
    ui->findSourceIPAddress->setText(cameraUrlForDisplay(url));
    {
        // Shown, not chosen: the record keeps its rate (whole numbers only here).
        const QSignalBlocker quiet(ui->findSourceHttpFpsSpinBox);
        ui->findSourceHttpFpsSpinBox->setValue(int(rate));
    }
    if (!url.isEmpty() && player->state() == Vision::ConnectionState::Disconnected)
        player->requestDeviceSource(url, {}, {}, {}, float(rate), CameraHttp);
}

void NewCameraWizard::on_findSourceComboBox_currentIndexChanged(int)
{
    const auto record = player->cameraRecord();
    if (!record || record->CameraType != CameraUsb)
        return;
    resolutionWarningShown = false; // another source: its calibrations may warn again
    const QVCamInfo chosen = selectedFindSource();
    if (chosen.namesCamera()) {
        ui->findSourceFpsComboBox->setProperty("fpsInitialized", false);
        ui->findSourceFpsComboBox->clear();
        record->setLastCamera(chosen.id, chosen.name);
        if (!nameEdited) {
            record->setDisplayName(defaultCameraName());
            ui->camNameEditText->setText(record->DisplayName);
        }
        reloadCameraInfo(true);
        player->resetSameDeviceMark();
        player->requestDeviceSource(chosen.id, chosen.name, {}, {}, {}, CameraUsb);
    } else {
        // Forgotten too, or the next device change would choose it again.
        record->setLastCamera({}, {});
        player->requestDisconnect();
        ui->findSourceFpsComboBox->clear();
    }
    updateFindSourceInfo();
}

void NewCameraWizard::on_camNameEditText_textEdited(const QString& text)
{
    nameEdited = true;
    if (const auto& record = player->cameraRecord())
        record->setDisplayName(text);
}

void NewCameraWizard::prepareFindSourcePage()
{
    if (!findSourceLabel)
        findSourceLabel = addPreviewLabel(ui->findSourceScrollContents, ui->findSourceScrollLayout, Qt::AlignCenter);
}

void NewCameraWizard::onConnectionStateChanged()
{
    const auto state = player->state();
    qDebug().noquote() << "[StreamPlayer] onConnectionStateChanged:" << int(state);
    if (state == Vision::ConnectionState::Connecting || state == Vision::ConnectionState::WaitingForDevice) {
        imagePreview->forget();
        pixmapPreview->forget();
    }
    if (state == Vision::ConnectionState::Disconnected) {
        streamSize = {};
        clearPreviews();
    }
    if (currentId() == EditCameraPage) {
        refreshStreamStatus();
        updateSourceInfoFrame();
        return;
    }
    if (currentId() != FindSourcePage)
        return;
    findSourceStatusChanged();
    updateFindSourceInfo();
}

void NewCameraWizard::findSourceStatusChanged()
{
    // The page's label is short: the state without its detail in parentheses.
    ui->findSourceStatusText->setText(player->connectionStateText().section(u'(', 0, 0).trimmed());
    setStatusIcon(ui->findSourceStatusIcon, player->connectionAlertState());
}

QString NewCameraWizard::calibrationModeHtml() const
{
    QString html;
    for (const QString& notApplied : {player->calibrationModeText(), player->alignmentModeText()})
        if (!notApplied.isEmpty())
            html += warningHtml(notApplied.toHtmlEscaped());
    return html;
}

void NewCameraWizard::updateFindSourceInfo()
{
    const auto record = player->cameraRecord();
    if (!record) {
        ui->findSourcePage->setStepDone(false);
        ui->findSourceInfoText->setHtml(warningHtml(tr("No camera configuration available")));
        return;
    }
    const bool usb = record->CameraType == CameraUsb;
    const QVCamInfo chosen = selectedFindSource();
    // Next waits for a source: a USB camera from the list, or a network address.
    ui->findSourcePage->setStepDone(usb ? chosen.namesCamera()
                                        : !record->json.value(u"CameraURL"_s).toString().isEmpty());
    if (usb && !chosen.namesCamera()) {
        // The list holds "None" alone when no camera is attached.
        const bool noneAttached = ui->findSourceComboBox->count() <= 1;
        ui->findSourceInfoText->setHtml(
            noneAttached ? warningHtml(tr("No camera found: connect one, or choose Network"))
                         : hintHtml(tr("Please select the desired source from the above sources list.")));
        return;
    }
    const QString preferred = (lastDeviceName.isEmpty() ? lastDeviceId : lastDeviceName).toHtmlEscaped();
    QString html;
    if (player->cameraInfo().connected) {
        if (usb && differsFromPreferred(chosen))
            html += u"<p style='color:orange;'><b>%1</b> %2 '%3' %4 '%5'</p>"_s.arg(
                tr("Warning:"), tr("Preferred camera"), preferred, tr("does not match"), chosen.name.toHtmlEscaped());
        html += player->cameraInfoHtml() + calibrationModeHtml();
    } else if (record->CameraType == CameraHttp) {
        const QString typed = ui->findSourceIPAddress->text().trimmed();
        // A well-formed address where no camera streams yet is not called invalid.
        const QUrl stored(record->json.value(u"CameraURL"_s).toString(), QUrl::StrictMode);
        const bool wellFormed = stored.isValid() && !stored.host().isEmpty() &&
                                (stored.scheme() == u"http"_s || stored.scheme() == u"https"_s);
        if (typed.isEmpty() || typed == u"http://"_s)
            html = hintHtml(tr("Please enter the URL for your Network Camera."));
        else if (wellFormed)
            html = warningHtml(tr("Nothing answered at this URL yet. Ensure the camera is on and you are connected to "
                                  "the same network as your device."));
        else
            html = warningHtml(tr("URL seems to be invalid. Ensure you are connected to the same network as your device."));
    } else if (!usb || (lastDeviceId.isEmpty() && lastDeviceName.isEmpty())) {
        html = warningHtml(tr("Source not found. Try plugging device into another USB port."));
    } else {
        html = u"<p style='color:orange;'><b>%1</b> %2 '%3' %4</p>"_s.arg(tr("Warning:"), tr("Could not match"), preferred,
                                                                         tr("with any available source."));
    }
    ui->findSourceInfoText->setHtml(html);
}

std::shared_ptr<VisionDevice> NewCameraWizard::fillCameraPageDevices(const std::shared_ptr<UserDeviceCamera>& record)
{
    auto device = findCameraDevice(service.sources(), *record);
    const QSignalBlocker blocker(ui->sourceComboBox);
    QSet<QString> excluded;
    for (const auto& other : std::as_const(otherCameras)) {
        if (other && other != record && !other->LastCamera.isEmpty())
            excluded.insert(other->LastCamera);
    }
    service.FillDeviceCombo(ui->sourceComboBox, {record->LastCameraName, record->LastCamera, device}, &excluded);
    return device;
}

void NewCameraWizard::onDeviceChange()
{
    const auto record = player->cameraRecord();
    std::shared_ptr<VisionDevice> device;
    if (record) {
        device = fillCameraPageDevices(record);
        // Only the source page chooses a device; elsewhere its list would
        // write its own choice (often "None") into the record.
        if (currentId() == FindSourcePage)
            refreshFindSourcePage();
    }
    const bool available = device && device->worker() && device->worker()->isAvailable();
    if (player->state() == Vision::ConnectionState::WaitingForDevice && available) {
        qDebug().noquote() << "[DeviceChange] Camera reappeared while WaitingForDevice - reconnecting";
        player->reconnect();
    } else if (player->state() == Vision::ConnectionState::Disconnecting && !available) {
        qDebug().noquote() << "[DeviceChange] Camera disappeared while Disconnecting - forcing state to Disconnected";
        player->forceDisconnect();
    }
}

void NewCameraWizard::onModesAvailable(const QList<ModeInfo>& modes, int currentIndex)
{
    QList<ModeInfo> kept;
    int selected = 0;
    QSize size;
    for (int i = 0; i < modes.size(); ++i) {
        if (size.isEmpty())
            size = modes[i].resolution;
        if (modes[i].resolution != size)
            continue;
        if (i == currentIndex)
            selected = int(kept.size());
        kept.append(modes[i]);
    }
    for (QComboBox* box : {ui->findSourceFpsComboBox, ui->fpsComboBox}) {
        const QSignalBlocker blocker(box);
        box->clear();
        for (const auto& mode : std::as_const(kept))
            box->addItem(u"%1x%2 %3 @ %4 fps"_s.arg(mode.resolution.width())
                             .arg(mode.resolution.height())
                             .arg(mode.format)
                             .arg(double(mode.fps), 0, 'f', 1),
                         QVariant::fromValue(mode));
        if (box->count() > 0)
            box->setCurrentIndex(selected);
        box->setProperty("fpsInitialized", true);
    }
}

void NewCameraWizard::commitTypedAddress(QLineEdit* field)
{
    const auto record = player->cameraRecord();
    const QString stored = record ? record->json.value(u"CameraURL"_s).toString() : QString();
    const QString url = resolveCameraUrl(committedCameraUrl(field->text().trimmed(), stored)).toString();
    if (url.isEmpty())
        return;
    resolutionWarningShown = false;
    // The address may carry a login: never in the log, never shown in clear.
    qDebug().noquote() << "NewCameraWizard: IP Address editing finished with text" << cameraUrlForLog(url);
    if (record && record->CameraType == CameraHttp)
        record->json.insert(u"CameraURL"_s, url);
    field->setText(cameraUrlForDisplay(url));
    player->requestHttpSource(url);
}

void NewCameraWizard::on_findSourceIPAddress_editingFinished()
{
    commitTypedAddress(ui->findSourceIPAddress);
    updateFindSourceInfo();
}

void NewCameraWizard::on_sourceIPAddress_editingFinished()
{
    commitTypedAddress(ui->sourceIPAddress);
}
