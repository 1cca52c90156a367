#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/CameraSettingsIODialog.h"
#include "messages/MessageBoxes.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/QVCamInfo.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

void NewCameraWizard::wireRateBoxes()
{
    connect(ui->sbCameraPollingRate, &QDoubleSpinBox::valueChanged, this,
            [this](double rate) { onRateChanged(rate, false); });
    connect(ui->findSourceHttpFpsSpinBox, &QSpinBox::valueChanged, this,
            [this](int rate) { onRateChanged(rate, true); });
}

void NewCameraWizard::onRateChanged(double rate, bool findSourceBox)
{
    if (!player)
        return;
    if (const auto& record = player->cameraRecord())
        record->json.insert(u"CameraURLRate"_s, rate);
    // The preview rate only changes for frames that flow.
    if (player->isDeviceStreaming())
        player->setPreviewFPS(float(rate));
    if (findSourceBox)
        updateFindSourceInfo();
    else
        updateSourceInfoFrame();
}

void NewCameraWizard::on_fpsComboBox_currentIndexChanged(int)
{
    applyModeFrom(ui->fpsComboBox);
}

void NewCameraWizard::on_findSourceFpsComboBox_currentIndexChanged(int)
{
    applyModeFrom(ui->findSourceFpsComboBox);
}

void NewCameraWizard::applyModeFrom(QComboBox* box)
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!box || !record || box->currentIndex() == lastModeIndex)
        return;
    const QVariant data = box->currentData();
    const ModeInfo mode = data.canConvert<ModeInfo>() ? data.value<ModeInfo>() : ModeInfo();
    std::optional<QSize> resolution;
    std::optional<QString> format;
    std::optional<float> rate;
    if (data.isValid() && mode.modeIndex >= 0) {
        resolution = mode.resolution;
        if (!mode.format.isEmpty())
            format = mode.format;
        rate = mode.fps;
    }
    qDebug() << "NewCameraWizard: Selected camera mode" << resolution.value_or(QSize()) << format.value_or(QString())
             << "fps" << rate.value_or(-1.0f);
    lastModeIndex = box->currentIndex();
    record->setCaptureResolution(resolution);
    record->setCaptureFormat(format);
    record->setCaptureFPS(rate);

    QString id;
    QString name;
    if (record->CameraType == CameraUsb) {
        id = record->LastCamera;
        name = record->LastCameraName;
    } else {
        const int page = currentId();
        const bool findSide = page == FindSourcePage || page == ChooseLensCalibrationPage || page == CalibrateLensPage
                              || page == AlignWorkspacePage;
        const QLineEdit* field = findSide ? ui->findSourceIPAddress : ui->sourceIPAddress;
        // The field shows a password masked: the stored one is meant.
        const QString stored = record->json.value(u"CameraURL"_s).toString();
        id = resolveCameraUrl(committedCameraUrl(field->text().trimmed(), stored)).toString();
    }
    player->requestDeviceSource(id, name, resolution, format, rate, record->CameraType);
    if (currentId() == FindSourcePage)
        updateFindSourceInfo();
}

bool NewCameraWizard::selectImportedSource(const QString& id, const QString& name)
{
    QComboBox* box = ui->sourceComboBox;
    QList<int> named;
    for (int i = 0; i < box->count(); ++i) {
        const QVCamInfo entry = box->itemData(i).value<QVCamInfo>();
        if (!id.isEmpty() && entry.id == id) {
            box->setCurrentIndex(i);
            return true;
        }
        if (entry.namesCamera() && entry.name == name)
            named.append(i);
    }
    if (named.size() == 1) {
        box->setCurrentIndex(named.first());
        return true;
    }
    // Not found: any camera may be meant; several of the name: one of them.
    QList<int> offered = named;
    if (offered.isEmpty()) {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemData(i).value<QVCamInfo>().namesCamera())
                offered.append(i);
        }
    }
    if (offered.isEmpty())
        return false;
    QStringList items;
    for (int i : std::as_const(offered)) {
        const QVCamInfo entry = box->itemData(i).value<QVCamInfo>();
        items.append(entry.id.isEmpty() ? box->itemText(i) : u"%1 (%2)"_s.arg(box->itemText(i), entry.id));
    }
    const QString prompt = named.isEmpty() ? tr("Camera '%1' not found. Select a camera or cancel:").arg(name)
                                           : tr("Multiple cameras named '%1' found. Select one or cancel:").arg(name);
    bool chosen = false;
    const QString item = QInputDialog::getItem(this, tr("Select Camera"), prompt, items, 0, false, &chosen);
    const qsizetype at = items.indexOf(item);
    if (!chosen || at < 0)
        return false;
    box->setCurrentIndex(offered[at]);
    return true;
}

void NewCameraWizard::on_pbExportCamera_clicked()
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    if (!appContext) {
        qWarning() << "NewCameraWizard: no application context for the camera export";
        return;
    }
    CameraSettingsIODialog io(*appContext, this);
    io.exportCameraSettings(record);
}

void NewCameraWizard::on_pbImportCamera_clicked()
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    if (!appContext) {
        qWarning() << "NewCameraWizard: no application context for the camera import";
        return;
    }
    const qsizetype calibrations = record->LensCalibrations.size();
    const qsizetype alignments = record->ImageAlignments.size();
    CameraSettingsIODialog io(*appContext, this);
    if (!io.importCameraSettings(record))
        return;

    if (cameraType == CameraUsb && !record->LastCamera.isEmpty()
        && !selectImportedSource(record->LastCamera, record->LastCameraName)) {
        // Not this camera's: its other settings stay, the added lens data goes.
        while (record->LensCalibrations.size() > calibrations)
            record->LensCalibrations.removeLast();
        while (record->ImageAlignments.size() > alignments)
            record->ImageAlignments.removeLast();
        record->resolveSelectedCalibration();
        record->resolveSelectedAlignment();
        return;
    }
    if (cameraType == CameraHttp) {
        const QString shown = cameraUrlForDisplay(record->json.value(u"CameraURL"_s).toString());
        ui->sourceIPAddress->setText(shown);
        ui->findSourceIPAddress->setText(shown);
    }
    if (streamSize.isValid() && !streamSize.isEmpty()) {
        for (qsizetype i = calibrations; i < record->LensCalibrations.size(); ++i) {
            const auto& calibration = record->LensCalibrations[i];
            if (calibration && (calibration->width <= 0 || calibration->height <= 0))
                calibration->setCameraSize(streamSize);
        }
    }
    player->reimportCameraData();
    player->loadCalibrationFrom(record.get());
    reloadRecordStreamInfo(*record);
    player->loadSelectedCalibration();
}

void NewCameraWizard::on_NewCameraWizard_accepted()
{
    if (!player)
        return;
    if (editedRecord)
        player->disconnect(this);
    const auto record = player->cameraRecord();
    if (!record)
        return;
    writeAcceptedValues(*record);
    if (!editedRecord)
        player->registerCamera();
}

void NewCameraWizard::writeAcceptedValues(UserDeviceCamera& record)
{
    record.setDisplayName(ui->camNameEditText->text());
    if (cameraType == CameraUsb || cameraType == CameraHttp)
        record.setCameraType(cameraType);
    record.setMountType(mountType);
    player->saveToCamera(&record);
    record.json.insert(u"CameraWarmUpFrames"_s, ui->warmUpFramesBox->value());
    record.json.insert(u"AlignmentInterpolateByHeight"_s, ui->cbAlignmentByHeight->isChecked());
    if (record.CameraType == CameraUsb) {
        if (ui->sourceComboBox->currentIndex() >= 0) {
            const QVCamInfo entry = ui->sourceComboBox->currentData().value<QVCamInfo>();
            record.setLastCamera(entry.id, entry.name);
        }
        // A player that never opened a source knows no mode: the record keeps its own.
        const Vision::CameraTarget& target = player->currentTarget();
        if (target.isValid()) {
            record.setCaptureResolution(target.resolution);
            record.setCaptureFormat(target.pixelFormat);
            record.setCaptureFPS(target.rate);
        }
        record.json.insert(u"MatchById"_s, ui->rbReconnectId->isChecked());
        record.json.insert(u"MatchByName"_s, ui->rbReconnectName->isChecked());
    } else if (record.CameraType == CameraHttp) {
        record.json.insert(u"CameraURLRate"_s, ui->sbCameraPollingRate->value());
        record.json.insert(u"CameraURLDownloadLimit"_s, ui->frameSizeLimitBox->value());
    }
}

void NewCameraWizard::confirmDroppingCalibrations()
{
    const auto record = player->cameraRecord();
    if (!record || record->LensCalibrations.isEmpty())
        return;
    if (showQuestionMessage(tr("Lose Calibration Data?"),
                            tr("Going back will clear your lens calibration data. Do you want to continue?"), true,
                            false, this)) {
        record->LensCalibrations.clear();
        record->resolveSelectedCalibration();
        reloadRecordStreamInfo(*record);
        player->loadSelectedCalibration();
        return;
    }
    QTimer::singleShot(0, this, [guard = QPointer<NewCameraWizard>(this)] {
        if (guard)
            guard->next();
    });
}
