#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/wizards/CameraPresets.h"
#include "context/MachineSession.h"

#include "base/CompactUuid.h"
#include "base/SecretStore.h"
#include "device/CameraTypes.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "player/StreamPlayer.h"

#include <QDebug>
#include <QLabel>
#include <QLayoutItem>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

void NewCameraWizard::addPresetTypeCard(QVBoxLayout* column)
{
    addCameraTypeButton(column, u":/res/icons/camera-4-128.png"_s, tr("Load from Preset", "Camera type button title"),
                        tr("Use a built-in preset for a known camera or laser device", "Camera type button description"),
                        tr("Select", "Button to select camera type"), [this] {
                            cameraType = 0;
                            initPresetPage();
                            next();
                        });
}

void NewCameraWizard::setVendorPresets(QList<VendorCameraPreset> presets)
{
    vendorPresetTable = std::move(presets);
}

void NewCameraWizard::initPresetPage()
{
    button(NextButton)->hide();
    QLayout* column = ui->verticalLayout_8;
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    ui->presetPageTitle->setText(tr("Camera Presets"));
    ui->presetPageSubtitle->setText(tr("Choose a camera preset:"));
    const UserDevice* device = presetMachine ? presetMachine->device() : nullptr;
    if (device && isLegacyCalibrationJson(&device->Settings)) {
        addCameraTypeSection(ui->verticalLayout_8, tr("Migrate from 2.0", "Camera preset section: older settings"));
        addCameraTypeButton(ui->verticalLayout_8, u":/res/icons/camera-4-128.png"_s,
                            tr("Migrate from 2.0", "Camera preset title: older settings"),
                            tr("Import camera settings from an earlier version of Corvane",
                               "Camera type button description"),
                            tr("Select", "Button to create a new camera entry"), [this] { migrateOlderSettings(); });
    }
    addUVCVendorPresets(ui->verticalLayout_8);
    addHTTPVendorPresets(ui->verticalLayout_8);
    ui->verticalLayout_8->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void NewCameraWizard::addVendorPresetCards(QVBoxLayout* layout, bool vexlar)
{
    Protocol* driver = presetMachine ? presetMachine->driver() : nullptr;
    const QString driverName = driver ? driver->GetDeviceName() : QString();
    const Connection* transport = presetMachine ? presetMachine->connection() : nullptr;
    const int kind = transport ? connectionKindNumber(transport->GetKind()) : -1;
    QString section;
    for (const VendorCameraPreset& preset : vendorPresetTable.value_or(builtInVendorPresets())) {
        const bool forVexlar = preset.offered != VendorCameraPreset::Offered::Always;
        if (forVexlar != vexlar || !vendorPresetOffered(preset, driverName, kind))
            continue;
        if (preset.section != section) {
            section = preset.section;
            addCameraTypeSection(layout, section);
        }
        addCameraTypeButton(layout, preset.iconPath, preset.title, preset.description,
                            tr("Connect", "Button to create a new camera entry"),
                            [this, preset] { applyVendorPreset(preset); });
    }
}

void NewCameraWizard::addUVCVendorPresets(QVBoxLayout* layout)
{
    addVendorPresetCards(layout, true);
}

void NewCameraWizard::addHTTPVendorPresets(QVBoxLayout* layout)
{
    addVendorPresetCards(layout, false);
}

void NewCameraWizard::applyVendorPreset(const VendorCameraPreset& preset)
{
    clearStreamInfo();
    auto record = std::make_shared<UserDeviceCamera>();
    player->setCamera(record);
    record->setGUID(newCompactUuid(8));
    // The login is read now, so a changed setting counts from the next choice on.
    applyVendorPresetKeys(preset, *record, secretStore());
    qDebug() << "NewCameraWizard: camera preset" << preset.title
             << cameraUrlForLog(record->json.value(u"CameraURL"_s).toString());
    nameEdited = true;
    cameraType = preset.cameraType;
    if (preset.mountType != MountUnknown)
        mountType = preset.mountType;
    showEditPage();
}

void NewCameraWizard::migrateOlderSettings()
{
    auto record = loadUserDeviceCamera(presetMachine ? presetMachine->device() : nullptr);
    if (!record)
        return;
    clearStreamInfo();
    player->setCamera(record);
    nameEdited = true;
    cameraType = CameraUsb;
    if (record->MountType == MountOverhead || record->MountType == MountHead)
        mountType = record->MountType;
    showEditPage();
}

void NewCameraWizard::showEditPage()
{
    // Entering the page writes the wizard's mount choice into the record.
    moveToPage(EditCameraPage);
    // The summary shows the record's kind (a migrated network camera stays one).
    if (const auto& record = player->cameraRecord())
        cameraType = record->CameraType;
    updateTypeLabels();
    reloadCameraInfo(true);
}

void NewCameraWizard::addCorvaneCameraPresets(QVBoxLayout* layout)
{
    for (const QJsonObject& entry : readCameraPresetFile(presetFilePath)) {
        const QString name = entry.value("CalibrationName"_L1).toString();
        if (name.isEmpty())
            continue;
        const QString shown = cameraPresetShownName(name);
        addCameraTypeButton(layout, u":/res/icons/corvane-square-256.png"_s, shown,
                            tr("Corvane %1 Camera", "Corvane camera preset description").arg(cameraPresetModel(name)),
                            tr("Connect", "Button to create a new camera entry"),
                            [this, entry, shown] { loadCorvanePreset(entry, shown); });
    }
}

void NewCameraWizard::loadCorvanePreset(const QJsonObject& entry, const QString& name)
{
    clearStreamInfo();
    auto record = std::make_shared<UserDeviceCamera>();
    player->setCamera(record);
    record->setGUID(newCompactUuid(8));
    record->setCameraType(CameraUsb);
    record->setMountType(MountOverhead);
    record->setDisplayName(name);
    record->json.insert(u"OverlayInclude"_s, true);
    record->json.insert(u"CameraWarmUpFrames"_s, 3);
    // The default name takes over once a source is chosen.
    nameEdited = false;
    // Kept in the record; the key is written when a source is chosen.
    record->LastCameraName = u"Corvane"_s;
    lastDeviceId.clear();
    lastDeviceName = record->LastCameraName;
    qDebug() << "NewCameraWizard: Set preferred camera name from Corvane preset:" << lastDeviceName;
    record->addCalibration(calibrationFromPreset(entry, name));
    record->resolveSelectedCalibration();
    next();
    selectPresetCalibration(name);
}

void NewCameraWizard::selectPresetCalibration(const QString& name)
{
    const auto& record = player->cameraRecord();
    if (!record || record->LensCalibrations.isEmpty())
        return;
    record->resolveSelectedCalibration();
    player->loadCalibrationFrom(record.get());
    player->loadFromCamera(record.get());
    int chosen = 0;
    const auto& entries = player->calibrations();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            chosen = i;
            break;
        }
    }
    player->selectCalibration(chosen);
    refreshCalibrationViews();
}
