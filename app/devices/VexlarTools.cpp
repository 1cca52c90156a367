#include "devices/VexlarTools.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "dialogs/EditGenericNumberDialog.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "widgets/FileDialog.h"

#include "base/FileContents.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_Vexlar2Family.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>

#include <optional>

namespace {
enum class VexlarModel { Other, Vexlar2, VexlarPro };

// The two machines whose controllers hold the focus file and take firmware,
// told apart by the name their driver reports.
VexlarModel vexlarModel(Protocol* driver)
{
    const QString name = driver ? driver->GetDeviceName() : QString();
    if (name == QLatin1String("Vexlar 2 / Core"))
        return VexlarModel::Vexlar2;
    if (name == QLatin1String("Vexlar Pro"))
        return VexlarModel::VexlarPro;
    return VexlarModel::Other;
}

Protocol_Vexlar2Family* vexlarDriver(Protocol* driver)
{
    return vexlarModel(driver) == VexlarModel::Other ? nullptr : dynamic_cast<Protocol_Vexlar2Family*>(driver);
}

// Far above any controller firmware (the driver refuses more than 16 MiB);
// a bigger file is not read at all.
constexpr qint64 firmwareReadLimit = qint64(64) * 1024 * 1024;

// The files of the firmware's folder that a Vexlar 2 update also installs,
// each replacing the controller's own.
const char* const vexlar2CompanionFiles[] = {"on_boot.gcode", "config"};

struct FirmwareFiles {
    QByteArray firmware;
    QByteArray onBoot;
    QByteArray config;
    QStringList companions; // paths of the companion files found
};

// Reads a file the firmware update sends; tells the user when it cannot.
std::optional<QByteArray> readFirmwareFile(const QString& path, QWidget* parent)
{
    std::optional<QByteArray> bytes = readFileContents(path, firmwareReadLimit);
    if (!bytes)
        showCriticalMessage(
            VexlarTools::tr("Open failed"),
            plainAlertText(VexlarTools::tr("There was an error opening '%1'").arg(QDir::toNativeSeparators(path))),
            false, false, parent);
    return bytes;
}

} // namespace

VexlarTools::VexlarTools(AppContext& context, QDockWidget* console, QObject* parent)
    : QObject(parent)
    , context(context)
    , console(console)
{
}

void VexlarTools::editCalibrationValue()
{
    Protocol_Vexlar2Family* driver = vexlarDriver(context.machine().driver());
    if (!driver)
        return;
    const bool vexlar2 = vexlarModel(driver) == VexlarModel::Vexlar2;
    float offset = 0.0f;
    if (vexlar2)
        driver->readFocusDataSd(offset);
    else
        driver->readFocusDataSystem(offset);

    EditGenericNumberDialog dialog(context.dialogParent());
    dialog.setWindowTitle(tr("Vexlar2 Calibration value"));
    dialog.setRange(-10.0, 15.0);
    dialog.setValue(offset);
    dialog.setLabel(tr("Calibration Z Offset"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const float entered = float(dialog.value());
    if (vexlar2)
        driver->writeFocusDataSd(entered);
    else
        driver->writeFocusDataSystem(entered);
}

void VexlarTools::uploadFirmware()
{
    Protocol* current = context.machine().driver();
    const VexlarModel model = vexlarModel(current);
    auto* driver = dynamic_cast<Protocol_GCode_Base*>(current);
    if (model == VexlarModel::Other || !driver)
        return;
    const QStringList chosen = openFilesDialog(context.dialogParent(), tr("Select a firmware file"), tr("Firmware files (*.bin)"),
                                               QString(), OpenOneFile, QString(), QString());
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    FirmwareFiles files;
    if (std::optional<QByteArray> firmware = readFirmwareFile(path, context.dialogParent()))
        files.firmware = *firmware;
    else
        return;

    if (model == VexlarModel::VexlarPro) {
        if (driver->updateFirmwareVexlar3(files.firmware, QFileInfo(path).completeBaseName()))
            showInfoMessage(tr("Restart Machine"),
                            tr("Power cycle your machine using the front power switch. Firmware update may take 5-10sec"),
                            false, false, context.dialogParent());
        return;
    }

    // The start-up and configuration files beside the firmware replace the
    // controller's own: they go only with the user's consent.
    const QDir folder = QFileInfo(path).absoluteDir();
    QByteArray* companionBytes[] = {&files.onBoot, &files.config};
    for (int i = 0; i < 2; ++i) {
        const QString companion = folder.filePath(QLatin1String(vexlar2CompanionFiles[i]));
        if (!QFileInfo::exists(companion))
            continue;
        std::optional<QByteArray> bytes = readFirmwareFile(companion, context.dialogParent());
        if (!bytes)
            return;
        *companionBytes[i] = *bytes;
        files.companions.append(QDir::toNativeSeparators(companion));
    }
    if (!files.companions.isEmpty() && !confirmFirmwareCompanions(path, files.companions))
        return;
    driver->updateFirmwareVexlar2(files.firmware, files.onBoot, files.config);
}

bool VexlarTools::confirmFirmwareCompanions(const QString& firmwarePath, const QStringList& companions)
{
    const QString text =
        tr("The firmware's folder also holds these files, which will replace the controller's own start-up "
           "and configuration files:\n\n%1\n\nUpload them with the firmware \"%2\"?")
            .arg(companions.join(QLatin1Char('\n')), QFileInfo(firmwarePath).fileName());
    return showWarningMessage(tr("Upload new firmware"), plainAlertText(text), true, false, context.dialogParent());
}

void VexlarTools::showInstalledFirmware()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    // The answer arrives as controller output, which the console shows.
    if (console) {
        console->show();
        console->raise();
    }
    QByteArray command = "version";
    // The Pro's controller acts on a command only at its line end.
    if (vexlarModel(driver) == VexlarModel::VexlarPro)
        command += '\n';
    driver->SendCommand(command, false);
}
