#include "laser/gcode/Protocol_GRBL_Tanvik.h"

#include "device/UserDevice.h"
#include "laser/framework/DeviceSettingReads.h"

namespace {
constexpr int QueryTimeoutMs = 3000;
constexpr float DefaultFocusOffset = 6.0f; // mm
const QByteArray InfoQuery("\xB2\n", 2);
const QByteArray AdcQuery("\xB1\n", 2);
// Where each temperature's reading sits in the ADC record.
constexpr int TemperatureChannels[3] = {0, 3, 2};

// The text after a field's three-character name ("NM:").
QByteArray fieldValue(const QByteArray& part) { return part.mid(3); }
} // namespace

Protocol_GRBL_Tanvik::Protocol_GRBL_Tanvik()
{
    sScale = 1000.0f;
    targetBufferSize.store(250);
    focusOffset = GetDefaultZFocusOffset();
}

QString Protocol_GRBL_Tanvik::GetDeviceName() { return QStringLiteral("Tanvik"); }
bool Protocol_GRBL_Tanvik::SupportsBaudRate() { return false; }
int Protocol_GRBL_Tanvik::GetBaudRate() { return 0; }
void Protocol_GRBL_Tanvik::SetBaudRate(int) {}
bool Protocol_GRBL_Tanvik::SupportsGCodeClustering() { return false; }
bool Protocol_GRBL_Tanvik::SupportsFocus() { return true; }
bool Protocol_GRBL_Tanvik::IsGrblDialect() { return false; }
bool Protocol_GRBL_Tanvik::SupportsZFocusOffset() { return true; }
float Protocol_GRBL_Tanvik::GetDefaultZFocusOffset() { return DefaultFocusOffset; }
bool Protocol_GRBL_Tanvik::SupportsJogCommand() { return false; }

void Protocol_GRBL_Tanvik::RefreshZFocusOffset()
{
    if (!zFocusOffsetStale)
        return;
    if (const QJsonObject* s = deviceSettings())
        focusOffset = readSettingFloat(*s, QStringLiteral("ZFocusOffset"), focusOffset);
    zFocusOffsetStale = false;
}

QByteArray Protocol_GRBL_Tanvik::FocusCommand()
{
    RefreshZFocusOffset();
    QList<QByteArray> lines;
    // The first boards carry the probe 48 mm beside the beam and a fixed 10 mm offset.
    if (hardware.isEmpty() || hardware == "1.0") {
        lines = {"G21G91G0X48", "G38.2Z-85F300", "G0Z1", "G38.2Z-2F20", "G90G92Z-10.0", "G0Z0", "G91G0X-48", "G90"};
    } else {
        lines = {"G21G91G0X40.5", "G38.2Z-85F300", "G0Z1", "G38.2Z-2F20",
                 "G90G92Z" + QByteArray::number(double(-focusOffset), 'f', 2), "G0Z0", "G91G0X-40.5", "G90"};
    }
    return lines.join('\n') + '\n';
}

bool Protocol_GRBL_Tanvik::queryDeviceInfo()
{
    QByteArray reply;
    QueryReply(InfoQuery, reply, QueryTimeoutMs);
    adc.clear();
    cm.clear();
    if (reply.isEmpty())
        return false;
    reply = reply.trimmed();
    if (reply.startsWith("INFO:")) {
        for (const QByteArray& part : reply.mid(5).split(',')) {
            if (part.startsWith("NM:")) {
                name = fieldValue(part);
            } else if (part.startsWith("HV:")) {
                hardware = fieldValue(part);
            } else if (part.startsWith("SV:")) {
                software = fieldValue(part);
            } else if (part.startsWith("CM:")) {
                for (const QByteArray& value : fieldValue(part).split(','))
                    cm << value.toFloat(); // not a number: 0
            }
        }
    }
    return true;
}

bool Protocol_GRBL_Tanvik::queryAdc()
{
    QByteArray reply;
    QueryReply(AdcQuery, reply, QueryTimeoutMs);
    adc.clear();
    if (!reply.isEmpty()) {
        const QList<QByteArray> parts = reply.trimmed().split(';');
        if (parts.size() >= 2 && parts.at(1).startsWith("ADC:")) {
            for (const QByteArray& value : parts.at(1).mid(4).split(','))
                adc << value.trimmed().toInt(); // not a number: 0
        }
    }
    if (adc.size() >= 4) {
        for (int i = 0; i < 3; ++i)
            temperatures[i] = temperatureFromAdc(adc.at(TemperatureChannels[i]));
    }
    return true;
}

float Protocol_GRBL_Tanvik::temperatureFromAdc(int value)
{
    // 12-bit reading of 3.3 V, in whole millivolts as the firmware reports them.
    const double volts = double((qint64(value) * 3300) / 4096) / 1000.0;
    const double ohms = (volts * 42.0 + 306.0) / (3060.0 - volts * 21.0) * 1000.0;
    return float((ohms - 100.0) / double(0.3908f));
}
