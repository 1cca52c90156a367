#include "laser/gcode/Protocol_GRBL.h"

#include "laser/transport/Connection_Serial.h"
#include "base/DebugLogFlag.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/GrblErrorTexts.h"
#include "device/MotionSimSettings.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "machinehead/ToolPosition.h"
#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <functional>

Protocol_GRBL::Protocol_GRBL()
{
    sScale = 1000.0f;
    baudRate = 115200;
    targetBufferSize.store(127);
    g53 = true;
}

void Protocol_GRBL::LoadDeviceSettings()
{
    Protocol_GCode::LoadDeviceSettings();
    readStartupKeys();
    if (const UserDevice* record = device.load()) {
        workWidth.store(record->Width);
        workHeight.store(record->Height);
        workSwapXY.store(readSettingBool(record->Settings, QStringLiteral("SwapXYOutput"), false));
    }
}

void Protocol_GRBL::LoadConnectionSettings(Connection* transport)
{
    // Read before the port opens: the start-up exchange follows them.
    if (transport)
        readStartupKeys();
    openTextSerial(transport);
}

void Protocol_GRBL::readStartupKeys()
{
    if (const QJsonObject* s = deviceSettings()) {
        allowSettingsFetch.store(readSettingBool(*s, QStringLiteral("AllowSettingsFetch"), allowSettingsFetch.load()));
        showG54Warning.store(readSettingBool(*s, QStringLiteral("ShowG54Warning"), showG54Warning.load()));
    }
}

QString Protocol_GRBL::GetDeviceName() { return QStringLiteral("GRBL"); }

std::unique_ptr<Protocol_GCode_Thread> Protocol_GRBL::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Grbl>(this);
}

QByteArray Protocol_GRBL::HomeCommand() { return QByteArrayLiteral("$H\n"); }
QByteArray Protocol_GRBL::AbortCommand() { return QByteArray(1, '\x18'); }

QByteArray Protocol_GRBL::LaserOnOffCommand(bool on, bool variablePowerWanted)
{
    if (!on)
        return QByteArrayLiteral("M5\n");
    const bool dynamic = variablePower.load() == 1 && !constantPowerLayer && variablePowerWanted;
    return dynamic ? QByteArrayLiteral("M4\n") : QByteArrayLiteral("M3\n");
}

QByteArray Protocol_GRBL::PowerModeWord()
{
    return constantPowerLayer ? QByteArrayLiteral("M3") : QByteArrayLiteral("M4");
}

QByteArray Protocol_GRBL::AirAssistCommand(bool on) { return coolantAirAssist(on); }
QByteArray Protocol_GRBL::PauseCommand() { return variablePower.load() == 1 ? QByteArrayLiteral("!") : QByteArray(); }
QByteArray Protocol_GRBL::ResumeCommand() { return variablePower.load() == 1 ? QByteArrayLiteral("~") : QByteArray(); }

QByteArray Protocol_GRBL::LaserOnCommand(float powerPercent)
{
    return "M3\nG1 F100 S" + powerValue(powerPercent) + '\n';
}

QByteArray Protocol_GRBL::LaserOffCommand() { return QByteArrayLiteral("S0\nG0\nM5\n"); }
bool Protocol_GRBL::SupportsJogCommand() { return true; }
bool Protocol_GRBL::AppendsProgramEnd() { return true; }
bool Protocol_GRBL::DwellInMilliseconds() { return false; }
bool Protocol_GRBL::SupportsSettingsFetch() { return true; }
bool Protocol_GRBL::HasMachineSettings() { return true; }
bool Protocol_GRBL::SupportsBaudRate() { return true; }

void Protocol_GRBL::GetMachineSettingsList(QList<MachineSettingRow>& rows) { rows = grblSettingRows(); }

bool Protocol_GRBL::ReadMachineSettings(QMap<int, QVariant>& values)
{
    waitWhileBusy();
    if (!readSettingsListing())
        return false;
    values = grblSettingValues(streamThread()->controllerSettings());
    return true;
}

bool Protocol_GRBL::CanReadMotionParams() { return true; }

bool Protocol_GRBL::ReadMotionParams(MotionSimSettings& params)
{
    QMap<int, QVariant> values;
    if (!ReadMachineSettings(values))
        return false;
    return KnownMotionParams(params);
}

bool Protocol_GRBL::KnownMotionParams(MotionSimSettings& params)
{
    params = MotionSimSettings();
    const Protocol_GCode_Thread* t = streamThread();
    if (!t || !grblMotionParams(grblSettingValues(t->controllerSettings()), params))
        return false;
    params.fastWhiteScan = skipWhite;
    params.fastWhiteScanSpeed = std::min(params.maxSpeed.x, skipWhiteSpeed);
    return true;
}

bool Protocol_GRBL::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    if (!streamThread())
        return false;
    for (const QByteArray& line : grblSettingLines(changed)) {
        if (debugLogFlag())
            qDebug().noquote() << "Writing setting" << line.trimmed();
        if (!SendCommandLine(line, true))
            return false; // lines sent so far stay applied in the controller
    }
    return true;
}

void Protocol_GRBL::ApplyControllerSettings()
{
    const Protocol_GCode_Thread* t = streamThread();
    if (!t) {
        if (debugLogFlag())
            qDebug() << "Can't Parse Machine Configuration: No Protocol";
        return;
    }
    const QMap<int, float> table = t->controllerSettings();
    // Runs on the stream thread: the device record belongs to the GUI thread,
    // so its fields are set there.
    const auto onGuiThread = [this](std::function<void(UserDevice&)> change) {
        QMetaObject::invokeMethod(this, [this, change] {
            if (UserDevice* record = device.load())
                change(*record);
        }, Qt::QueuedConnection);
    };
    if (table.contains(130) && table.contains(131) && table.contains(132)) {
        const bool mismatch = grblTravelMismatch(table.value(130), table.value(131), workWidth.load(),
                                                 workHeight.load(), workSwapXY.load());
        travelMismatch.store(mismatch);
        // With the fetch off (the user ignored the notice) a listing kept from
        // a job's laser-mode read is no reason to raise it again.
        if (mismatch && allowSettingsFetch.load() && messageCallback())
            messageCallback()->message(MsgWorkAreaMismatch,
                                       QCoreApplication::translate("grbl_thread", "Machine size mismatch"));
        const float zTravel = table.value(132);
        onGuiThread([zTravel](UserDevice& record) { record.ZTravel = zTravel; });
    }
    if (table.contains(22)) {
        const bool homing = table.value(22) > 0.0f;
        onGuiThread([homing](UserDevice& record) { record.ControllerHoming = homing; });
    }
    checkLaserModeAtConnect(*t);
}

RealtimeFamily Protocol_GRBL::realtimeFamily() const { return RealtimeFamily::Grbl; }

bool Protocol_GRBL::rapidsCarryPowerOff() const { return variablePower.load() == 1; }

bool Protocol_GRBL::SupportsGCodeClustering() { return true; }
bool Protocol_GRBL::SupportsFocus() { return false; }
bool Protocol_GRBL::IsGrblDialect() { return true; }
bool Protocol_GRBL::SupportsCutThrough() { return true; }
bool Protocol_GRBL::CanWriteAxisCalibration() { return true; }

QMap<QString, int> Protocol_GRBL::GetStepsSettingIds()
{
    QMap<QString, int> ids;
    const Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return ids;
    const QMap<int, float> settings = t->controllerSettings();
    const std::pair<const char*, int> axes[] = {{"X", 100}, {"Y", 101}, {"Z", 102}, {"A", 103}};
    for (const auto& [axis, number] : axes) {
        if (settings.contains(number))
            ids.insert(QString::fromLatin1(axis), number);
    }
    return ids;
}

bool Protocol_GRBL::SupportsLaserFire() { return true; }
bool Protocol_GRBL::SupportsAirAssist() { return true; }
bool Protocol_GRBL::SupportsContinuousJog() { return true; }
bool Protocol_GRBL::CanZeroAxis(int axis) { return axis >= 0 && axis <= 2; }
// The reply and the explanation the stream thread reports after it.
bool Protocol_GRBL::IsJogLimitError(const QString& reply)
{
    static constexpr int jogLimitError = 15;
    return reply.startsWith(QLatin1String("error:15")) || reply == grblErrorText(jogLimitError);
}

QString Protocol_GRBL::GetStatusText()
{
    const Protocol_GCode_Thread* t = IsConnected() ? streamThread() : nullptr;
    if (!t)
        return {};
    const QByteArray state = t->reportedState();
    // GRBL names the sub-state after a colon ("Hold:0", "Door:1").
    const qsizetype colon = state.indexOf(':');
    const QByteArray name = colon < 0 ? state : state.left(colon);
    if (name == "Alarm")
        return QCoreApplication::translate("grbl_thread", "Alarm");
    if (name == "Hold")
        return QCoreApplication::translate("grbl_thread", "Hold");
    if (name == "Door")
        return QCoreApplication::translate("grbl_thread", "Door");
    return {};
}

bool Protocol_GRBL::NeedsUnlock()
{
    const Protocol_GCode_Thread* t = IsConnected() ? streamThread() : nullptr;
    return t && t->reportedState() == "Alarm";
}

bool Protocol_GRBL::Unlock()
{
    return SendCommandLine(QByteArrayLiteral("$X\n"), false);
}

Protocol_GRBL_LPC::Protocol_GRBL_LPC()
{
    targetBufferSize.store(512);
    omitLeadingZero = true;
    compactMotionWords = true;
}

QString Protocol_GRBL_LPC::GetDeviceName() { return QStringLiteral("GRBL-LPC"); }
bool Protocol_GRBL_LPC::SupportsBaudRate() { return false; }
bool Protocol_GRBL_LPC::AllowsAutoPort() { return true; }
bool Protocol_GRBL_LPC::SupportsGCodeClustering() { return false; }
bool Protocol_GRBL_LPC::IsGrblDialect() { return false; }

Protocol_GRBL_M3::Protocol_GRBL_M3()
{
    sScale = 255.0f;
    variablePower.store(0);
    skipWhite = false;
    skipWhiteSpeed = 0.0f;
}

QString Protocol_GRBL_M3::GetDeviceName() { return QStringLiteral("GRBL-M3 (1.1e or earlier)"); }
bool Protocol_GRBL_M3::SupportsJogCommand() { return false; }
bool Protocol_GRBL_M3::SupportsContinuousJog() { return false; }
bool Protocol_GRBL_M3::SupportsGCodeClustering() { return false; }
bool Protocol_GRBL_M3::IsGrblDialect() { return false; }

Protocol_Gerbil_STM::Protocol_Gerbil_STM()
{
    baudRate = 230400;
    targetBufferSize.store(250);
}

void Protocol_Gerbil_STM::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (serial) {
        serial->setEnableDtr(true);
        serial->setTextBased(true);
        serial->setBaudRate(230400);
        if (serial->settings().portName.isEmpty())
            serial->setPortSpec(QStringLiteral("22336:1155")); // USB 0483:5740
    }
    transport->Open();
}

QString Protocol_Gerbil_STM::GetDeviceName() { return QStringLiteral("Gerbil-STM"); }
bool Protocol_Gerbil_STM::DwellInMilliseconds() { return true; }
bool Protocol_Gerbil_STM::SupportsDTR() { return false; }
bool Protocol_Gerbil_STM::SupportsBaudRate() { return false; }
bool Protocol_Gerbil_STM::AllowsAutoPort() { return true; }
bool Protocol_Gerbil_STM::SupportsGCodeClustering() { return false; }
bool Protocol_Gerbil_STM::IsGrblDialect() { return false; }

bool Protocol_GRBL::JogXY(float x, float y, float speed, float powerPercent, int origin)
{
    if (!usesJogCommand())
        return Protocol_GCode::JogXY(x, y, speed, powerPercent, origin);
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray t = jogStart(origin, origin == OriginMachine && CanUseG53());
    appendJogXYWords(x, y, speed, t);
    return SendJob(t, 0, true) == TransferOk;
}

bool Protocol_GRBL::JogZ(float z, float speed, float powerPercent, int origin)
{
    if (!usesJogCommand())
        return Protocol_GCode::JogZ(z, speed, powerPercent, origin);
    return jogOneAxis('Z', z, speed, origin);
}

bool Protocol_GRBL::MoveA(float a, float speed, float powerPercent, int origin)
{
    if (!usesJogCommand())
        return Protocol_GCode::MoveA(a, speed, powerPercent, origin);
    return jogOneAxis('A', a, speed, origin);
}

bool Protocol_GRBL::jogOneAxis(char axis, float value, float speed, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray t = jogStart(origin, CanUseG53());
    appendJogAxisWords(axis, value, speed, t);
    if (debugLogFlag())
        qDebug().noquote() << t;
    return SendJob(t, 0, true) == TransferOk;
}
