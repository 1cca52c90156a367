// Uploads of controller files and the firmware updates of the controllers
// with file storage (Vexlar 2 / Core, Vexlar Pro).
#include "laser/gcode/Protocol_GCode_Base.h"

#include "laser/gcode/ControllerUpload.h"
#include "laser/gcode/StatusPollSuspension.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

// Polls without progress before a payload counts as lost (30 s at 100 ms).
constexpr int payloadIdlePolls = 300;
constexpr int settlePolls = 20;
// The console shows messages of this level in its success style.
constexpr int firmwareSuccessLevel = -10;

QString uploadRefused() { return QStringLiteral("QV: Upload failed"); }
QString payloadFailed() { return QStringLiteral("Upload failed"); }

} // namespace

void Protocol_GCode_Base::settleAfterUpload()
{
    for (int poll = 0; poll < settlePolls; ++poll) {
        QThread::msleep(timing.commandPollMs);
        QCoreApplication::processEvents();
    }
}

bool Protocol_GCode_Base::sendUploadPayload(const QByteArray& payload)
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return false;
    t->progress.store(0.0f);
    if (!SendCommandLine(payload, false))
        return false;
    // Only the controller's answer to the payload tells that it arrived: a
    // progress of 1.0 says no more than that it was written out.
    waitWithWatchdog(payloadIdlePolls, true);
    return done.load() && lastReplyOk.load() && IsConnected();
}

bool Protocol_GCode_Base::uploadHexFile(const QByteArray& path, const QByteArray& bytes)
{
    if (!SendCommandLine(hexUploadCommand(path), true)) {
        reportMessage(MsgControllerError, uploadRefused());
        return false;
    }
    if (!sendUploadPayload(hexUploadPayload(bytes))) {
        reportMessage(MsgControllerError, payloadFailed());
        return false;
    }
    settleAfterUpload();
    return SendCommand("\n", true);
}

bool Protocol_GCode_Base::uploadBinary(const QByteArray& path, const QByteArray& bytes)
{
    const StatusPollSuspension suspended(streamThread());
    return uploadHexFile(path, bytes);
}

bool Protocol_GCode_Base::uploadText(const QByteArray& path, const QByteArray& bytes, bool hex)
{
    if (hex)
        return uploadBinary(path, bytes);
    if (bytes.contains(controllerUploadEnd)) {
        reportMessage(MsgError, tr("The file holds the byte that ends an upload (26) and cannot be sent as text."));
        return false;
    }
    const StatusPollSuspension suspended(streamThread());
    if (!sendUploadPayload("upload " + path + '\n' + bytes + controllerUploadEnd + '\n')) {
        reportMessage(MsgControllerError, uploadRefused());
        return false;
    }
    return true;
}

namespace {

QStringList firmwareBanner(const QString& machine)
{
    return {QString(), QStringLiteral("-------------------------"), QStringLiteral("Starting firmware update"),
            QStringLiteral("Do not power off your %1 or disconnect").arg(machine),
            QStringLiteral("-------------------------")};
}

} // namespace

bool Protocol_GCode_Base::updateFirmwareVexlar2(const QByteArray& firmware, const QByteArray& onBoot,
                                                const QByteArray& config)
{
    if (const QString refusal = vexlar2FirmwareRefusal(firmware, onBoot, config); !refusal.isEmpty()) {
        reportMessage(MsgError, refusal);
        return false;
    }
    const StatusPollSuspension suspended(streamThread());
    for (const QString& line : firmwareBanner(QStringLiteral("V2")))
        reportMessage(MsgError, line);
    if (!uploadHexFile("/sd/firmware.vxf", firmware))
        return false;
    if (!onBoot.isEmpty() && !uploadHexFile("/sd/on_boot.temp", onBoot))
        return false;
    if (!config.isEmpty() && !uploadHexFile("/sd/config.temp", config))
        return false;
    // Each renamed file replaces the one in use; a failed delete is no loss
    // (there may be none), a failed rename ends the update.
    const auto step = [this](const QByteArray& command, const char* failure) {
        const bool ok = SendCommand(command + '\n', true);
        if (!ok)
            reportMessage(MsgControllerError, QString::fromLatin1(failure));
        return ok;
    };
    if (!config.isEmpty()) {
        step("rm /sd/config", "delete of existing config file failed");
        if (!step("mv /sd/config.temp /sd/config", "Rename/move of config file failed"))
            return false;
    }
    if (!onBoot.isEmpty()) {
        step("rm /sd/on_boot.gcode", "delete of existing calibrate file failed");
        if (!step("mv /sd/on_boot.temp /sd/on_boot.gcode", "Rename/move of calibrate file failed"))
            return false;
    }
    if (!step("mv /sd/firmware.vxf /sd/firmware.bin", "Rename/move of firmware failed"))
        return false;
    if (!step("reset", "Reset command failed"))
        return false;
    reportMessage(firmwareSuccessLevel, QStringLiteral("Firmware update successful"));
    return true;
}

bool Protocol_GCode_Base::updateFirmwareVexlar3(const QByteArray& firmware, const QString& baseName)
{
    if (const QString refusal = vexlar3FirmwareRefusal(firmware, baseName); !refusal.isEmpty()) {
        reportMessage(MsgError, refusal);
        return false;
    }
    for (const QString& line : firmwareBanner(QStringLiteral("Vexlar Pro")))
        reportMessage(MsgError, line);
    const StatusPollSuspension suspended(streamThread());
    const QByteArray stem = vexlar3FirmwareStem(baseName);
    if (!SendCommandLine(hexUploadCommand(stem + ".vxf"), true)) {
        reportMessage(MsgControllerError, uploadRefused());
        return false;
    }
    qDebug() << "VEXLAR3: sent upload command";
    if (!sendUploadPayload(hexUploadPayload(firmware))) {
        reportMessage(MsgControllerError, payloadFailed());
        return false;
    }
    qDebug() << "VEXLAR3: upload complete";
    for (int poll = 0; poll < settlePolls; ++poll) { // 1 s
        QThread::msleep(timing.commandPollMs / 2);
        QCoreApplication::processEvents();
    }
    SendCommand("\n", true);
    if (!SendCommand(vexlar3FirmwareRename(stem), true)) {
        reportMessage(MsgControllerError, QStringLiteral("Rename/move of firmware failed"));
        return false;
    }
    reportMessage(firmwareSuccessLevel, QStringLiteral("Firmware transfer successful"));
    return true;
}
