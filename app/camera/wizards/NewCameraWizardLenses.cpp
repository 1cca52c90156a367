// The new-camera wizard's built-in lens calibrations: the precalibrated lens
// (no correction) and the Corvane camera presets of the stream's size, taken
// on the lens choice page or, in place of it, from the summary page's
// "Precalibrated Lens" menu (an edited camera has no lens choice page).
#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/wizards/CameraPresets.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString precalibratedName = u"Precalibrated"_s;

} // namespace

QList<NewCameraWizard::LensPreset> NewCameraWizard::lensPresets() const
{
    QList<LensPreset> presets;
    // A lens calibration only fits the size it was measured at.
    if (cameraType != CameraUsb || streamSize.isEmpty())
        return presets;
    for (const QJsonObject& entry : readCameraPresetFile(presetFilePath)) {
        const QString name = entry.value("CalibrationName"_L1).toString();
        const QSize size(entry.value("CameraSizeX"_L1).toInt(0), entry.value("CameraSizeY"_L1).toInt(0));
        if (!name.isEmpty() && size == streamSize)
            presets.append({entry, cameraPresetShownName(name), cameraPresetModel(name)});
    }
    return presets;
}

void NewCameraWizard::addCorvaneLensPresets(QVBoxLayout* layout)
{
    const QList<LensPreset> presets = lensPresets();
    if (!presets.isEmpty())
        addCameraTypeSection(layout, tr("Corvane Camera Presets", "Lens calibration section title"));
    for (const LensPreset& preset : presets) {
        addCameraTypeButton(
            layout, u":/res/icons/corvane-square-256.png"_s, preset.shown,
            tr("Corvane %1 Camera Lens Calibration", "Corvane lens preset description").arg(preset.model),
            tr("Load", "Button to load lens calibration"),
            [this, entry = preset.entry, shown = preset.shown] { loadCorvaneLensPreset(entry, shown); });
    }
}

std::shared_ptr<UserDeviceCameraCalibration> NewCameraWizard::presetLens(const LensPreset& preset) const
{
    auto calibration = calibrationFromPreset(preset.entry, preset.shown);
    // The summary names the camera a calibration was made with.
    calibration->setCameraName(tr("Corvane %1", "camera a built-in lens preset was measured with").arg(preset.model));
    return calibration;
}

void NewCameraWizard::loadCorvaneLensPreset(const QJsonObject& entry, const QString& name)
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    record->LensCalibrations.clear();
    adoptBuiltInLens(presetLens({entry, name, cameraPresetModel(name)}));
    next();
}

void NewCameraWizard::onUsePrecalibratedCamera()
{
    if (!player || !player->cameraRecord())
        return;
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setIsFisheye(false);
    calibration->setCameraMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
    calibration->setDistortionMatrix({0, 0, 0, 0, 0});
    calibration->setCalibrationName(precalibratedName);
    // Named after the USB device it was chosen for; a network camera has none.
    const QString camera = player->cameraRecord()->LastCameraName;
    calibration->setCameraName(camera.isEmpty() ? tr("Any camera (no lens correction)", "camera of the precalibrated lens")
                                                : camera);
    calibration->valid = true; // no size: it fits every stream
    adoptBuiltInLens(calibration);
    if (currentId() != EditCameraPage)
        next();
}

void NewCameraWizard::adoptBuiltInLens(const std::shared_ptr<UserDeviceCameraCalibration>& calibration)
{
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record)
        return;
    record->addCalibration(calibration);
    record->setSelectedCalibrationName(calibration->name);
    record->resolveSelectedCalibration();
    reloadCameraInfo(false);
    selectCalibrationNamed(calibration->name);
    player->loadSelectedCalibration();
    refreshCalibrationViews();
}

void NewCameraWizard::wirePrecalibratedMenu()
{
    auto* menu = new QMenu(ui->pbCalibPrecalibrated);
    menu->setObjectName(u"precalibratedMenu"_s);
    ui->pbCalibPrecalibrated->setMenu(menu);
    // The presets follow the stream's size: the menu is filled as it opens.
    connect(menu, &QMenu::aboutToShow, this, &NewCameraWizard::fillPrecalibratedMenu);
    fillPrecalibratedMenu();
}

void NewCameraWizard::fillPrecalibratedMenu()
{
    QMenu* menu = ui->pbCalibPrecalibrated->menu();
    menu->clear();
    menu->addAction(tr("Precalibrated Camera (no lens correction)"), this, &NewCameraWizard::onUsePrecalibratedCamera);
    for (const LensPreset& preset : lensPresets())
        menu->addAction(preset.shown, this, [this, preset] { adoptBuiltInLens(presetLens(preset)); });
}
