#include "laser/gcode/ControllerUpload.h"

#include "laser/framework/ControllerFileName.h"

#include <QCoreApplication>

namespace {

// No controller firmware comes near this; a bigger file is not one.
constexpr qsizetype maxFirmwareBytes = 16 * 1024 * 1024;

QString sizeRefusal()
{
    return QCoreApplication::translate("Protocol_GCode_Base", "The firmware file is empty or too large; nothing was sent.");
}

} // namespace

QByteArray hexUploadCommand(const QByteArray& path)
{
    return "upbin " + path + '\n';
}

QByteArray hexUploadPayload(const QByteArray& bytes)
{
    return bytes.toHex() + controllerUploadEnd;
}

QString vexlar2FirmwareRefusal(const QByteArray& firmware, const QByteArray& onBoot, const QByteArray& config)
{
    if (firmware.isEmpty() || firmware.size() > maxFirmwareBytes || onBoot.size() > maxFirmwareBytes ||
        config.size() > maxFirmwareBytes)
        return sizeRefusal();
    return {};
}

QString vexlar3FirmwareRefusal(const QByteArray& firmware, const QString& baseName)
{
    if (firmware.isEmpty() || firmware.size() > maxFirmwareBytes)
        return sizeRefusal();
    // ".vxf" and ".bin" are added to the name.
    if (!isValidControllerFileName(baseName, controllerFileNameMaxLength - 4))
        return controllerFileNameRefusal(baseName);
    return {};
}

QByteArray vexlar3FirmwareStem(const QString& baseName)
{
    return "/system/" + baseName.toLatin1();
}

QByteArray vexlar3FirmwareRename(const QByteArray& stem)
{
    return "mv " + stem + ".vxf " + stem + ".bin\n";
}
