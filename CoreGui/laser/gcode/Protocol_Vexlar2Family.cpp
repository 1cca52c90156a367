#include "laser/gcode/Protocol_Vexlar2Family.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "device/MotionSimSettings.h"
#include "device/UserDevice.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/transport/Connection_Serial.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {
// USB ids ("product:vendor", decimal) of the two boards: 0x81D9 of vendor
// 0x1FC9 and 0x6015 of vendor 0x1D50.
const char* const vexlar2UsbIds = "33241:8137,24597:7504";
constexpr int vexlar2BaudRate = 250000;
constexpr quint16 vexlarTcpPort = 23;
constexpr int catTimeoutMs = 3000;
const char* const focusKey = "CalibrationZOffset";
} // namespace

std::optional<float> vexlarFocusOffset(const QJsonValue& value)
{
    if (value.isUndefined())
        return std::nullopt;
    const double mm = value.toDouble(); // what is no number reads 0
    if (!std::isfinite(mm) || std::abs(mm) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(mm);
}

std::optional<float> vexlarFocusOffset(const QByteArray& file)
{
    return vexlarFocusOffset(QJsonDocument::fromJson(file).object().value(QLatin1String(focusKey)));
}

Protocol_Vexlar2Family::Protocol_Vexlar2Family()
{
    targetBufferSize.store(248);
    omitLeadingZero = true;
    g53 = false;
}

void Protocol_Vexlar2Family::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (serial) {
        serial->setHardwareFlow(true);
        serial->setEnableDtr(true);
        serial->setBaudRate(vexlar2BaudRate);
        serial->setTextBased(true);
        serial->setPortSpec(QString::fromLatin1(vexlar2UsbIds));
    }
    transport->Open();
}

bool Protocol_Vexlar2Family::GetTCPPort(quint16& port)
{
    port = vexlarTcpPort;
    return true;
}

void Protocol_Vexlar2Family::ApplySettings(UserDevice* record)
{
    Protocol_GCode::ApplySettings(record);
    if (!record)
        return;
    record->Settings.insert(QStringLiteral("EnableZ"), true);
    record->Settings.insert(QStringLiteral("RelativeZOnly"), false);
    record->Settings.insert(QStringLiteral("NegativeZ"), false);
}

bool Protocol_Vexlar2Family::CanReadMotionParams() { return true; }

bool Protocol_Vexlar2Family::ReadMotionParams(MotionSimSettings& params)
{
    params = MotionSimSettings();
    params.maxSpeed.x = params.maxSpeed.y = 10000.0f / 60.0f;
    params.rapidSpeed = 3500.0f / 60.0f;
    params.maxAccel.x = params.maxAccel.y = 1200.0f;
    params.scanAccel.x = params.scanAccel.y = 1200.0f;
    return true;
}

bool Protocol_Vexlar2Family::CanUseG53() { return false; }

QByteArray Protocol_Vexlar2Family::LaserOnCommand(float powerPercent)
{
    QByteArray text("fire ");
    AppendNumber(powerPercent, 2, text);
    return text + '\n';
}

QByteArray Protocol_Vexlar2Family::LaserOffCommand() { return QByteArrayLiteral("fire 0\n"); }

QByteArray Protocol_Vexlar2Family::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

QByteArray Protocol_Vexlar2Family::AirAssistCommand(bool on)
{
    if (!on)
        return QByteArrayLiteral("M09\n");
    QByteArray text("M08");
    if (const CutSetting* layer = cutSettingInOutput()) {
        const SubLayer& first = layer->ConstParams();
        if (first.blowerSpeedOverride) {
            text += " S";
            AppendNumber(std::round(airPowerValue(first.blowerSpeedPercent)), 0, text);
        }
    }
    return text + '\n';
}

QByteArray Protocol_Vexlar2Family::JobEndCommands(JobSettings::OriginMode)
{
    QByteArray out = "G1 S0\n" + LaserOnOffCommand(false, true) + "M2\n";
    out += "G21\nG0 Z50\n";
    if (enableUserFinish) {
        out += "; return to user-defined finish pos\nG0 X";
        AppendNumber(userFinish[0], coordinateDecimals, out);
        out += " Y";
        AppendNumber(userFinish[1], coordinateDecimals, out);
        out += '\n';
    }
    if (!designUnits().isMetric())
        out += "G20\n";
    return out + jobEndSignal();
}

// The finish position, in absolute coordinates the job's own.
std::optional<Point2> Protocol_Vexlar2Family::JobFinishPosition(int originMode, const Point2&)
{
    if (originMode == JobSettings::AbsoluteCoords && enableUserFinish)
        return Point2(userFinish[0], userFinish[1]);
    return std::nullopt;
}

QByteArray Protocol_Vexlar2Family::jobEndSignal() const { return {}; }

bool Protocol_Vexlar2Family::AllowsAutoPort() { return true; }
bool Protocol_Vexlar2Family::SupportsGCodeClustering() { return true; }
bool Protocol_Vexlar2Family::SupportsSupportHeight() { return true; }
bool Protocol_Vexlar2Family::SupportsPulseWidth() { return true; }
bool Protocol_Vexlar2Family::SupportsLaserFire() { return true; }
bool Protocol_Vexlar2Family::SupportsFocus() { return false; }
bool Protocol_Vexlar2Family::SupportsRotary() { return false; }
bool Protocol_Vexlar2Family::RotaryAxisAllowed(int axis) { return axis == 1; }
bool Protocol_Vexlar2Family::SupportsSScale() { return false; }
float Protocol_Vexlar2Family::GetSScale() { return sScale; }

// --- Focus data ---

bool Protocol_Vexlar2Family::catFileSd(const QByteArray& path, QByteArray& reply)
{
    if (!QueryReply("cat " + path + '\n', reply, catTimeoutMs))
        return false;
    if (reply.startsWith("File not found:")) {
        reply.clear();
        return false;
    }
    return true;
}

bool Protocol_Vexlar2Family::catFileSystem(const QByteArray& path, QByteArray& reply)
{
    if (!catFileSd(path, reply))
        return false;
    if (reply.endsWith("\x1a\n"))
        reply.chop(2);
    return true;
}

bool Protocol_Vexlar2Family::readFocusData(const QByteArray& path, bool systemFile, float& offset)
{
    offset = 0.0f;
    UserDevice* record = attachedDevice();
    if (!focusFetch) {
        if (record)
            offset = vexlarFocusOffset(record->Settings.value(QLatin1String(focusKey))).value_or(0.0f);
        return true;
    }
    if (!IsConnected() || IsBusy())
        return false;
    QByteArray reply;
    const bool read = systemFile ? catFileSystem(path, reply) : catFileSd(path, reply);
    if (!read || reply.isEmpty())
        return false;
    const std::optional<float> found = vexlarFocusOffset(reply);
    if (!found)
        return false;
    offset = *found;
    if (record)
        record->Settings.insert(QLatin1String(focusKey), double(offset));
    focusFetch = false;
    return true;
}

bool Protocol_Vexlar2Family::readFocusDataSd(float& offset)
{
    return readFocusData("/sd/focusdata.txt", false, offset);
}

bool Protocol_Vexlar2Family::readFocusDataSystem(float& offset)
{
    return readFocusData("/system/focusdata.txt", true, offset);
}

QByteArray Protocol_Vexlar2Family::focusDocument(float offset)
{
    if (UserDevice* record = attachedDevice()) {
        record->Settings.insert(QLatin1String(focusKey), double(offset));
        focusFetch = false;
    }
    QJsonObject focus;
    focus.insert(QLatin1String(focusKey), double(offset));
    return QJsonDocument(focus).toJson(QJsonDocument::Indented);
}

bool Protocol_Vexlar2Family::writeFocusDataSd(float offset)
{
    const QByteArray document = focusDocument(offset);
    SendCommand("\n", true);
    return uploadBinary("/sd/focusdata.txt", document);
}

bool Protocol_Vexlar2Family::writeFocusDataSystem(float offset)
{
    return uploadText("/system/focusdata.txt", focusDocument(offset), false);
}
