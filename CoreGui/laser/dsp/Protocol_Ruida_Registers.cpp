// The register groups of the device dialogs: the life-time counters and the
// firmware version, the rotary attachment, and the scanning-offset tables.
#include "laser/dsp/Protocol_Ruida.h"

#include "device/ScanOffsetEntry.h"
#include "laser/dsp/DspSettingTable.h"
#include "laser/dsp/RuidaSettingTable.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr quint16 kRotaryFlagsRegister = 0x0226; // bit 0: rotary on
constexpr quint16 kRotaryPulsesRegister = 0x021F; // pulses × 1000
constexpr quint16 kRotaryDiameterRegister = 0x0221; // µm
constexpr quint16 kFirmwareVersionRegister = 0x057F;
constexpr int kTextHeader = 4;
constexpr int kYAxis = 1;
constexpr int kUAxis = 3;

// Laser 1's and laser 2's tables: the header, then 16 speeds and 16 shifts.
constexpr quint16 kScanOffsetHeaders[] = {0x0544, 0x0800};
constexpr quint32 kScanOffsetSignature = 0x77885500;
constexpr quint32 kSignatureMask = 0xFFFFFF00;
constexpr int kMaxScanOffsets = 16;
constexpr int kShiftRegisters = 17; // from the header

struct Counter {
    quint16 reg;
    qint32 value = 0;
};

QString statisticsLabel(const char* text) { return QCoreApplication::translate("RuidaProtocol", text); }

// Millimetres as signed µm in 16 bits, rounded; nullopt beyond.
std::optional<qint32> micrometres16(float mm)
{
    if (!std::isfinite(mm) || std::fabs(mm) > 1000.0f)
        return std::nullopt;
    const long um = std::lround(dspShownValue(mm) * 1000.0);
    if (um < std::numeric_limits<qint16>::min() || um > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint32(um);
}

} // namespace

QString Protocol_Ruida::formatHms(qint64 seconds)
{
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

bool Protocol_Ruida::GetJobStatistics(QString& text)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!Connect())
        return false;
    enum { PowerOn, JobTime, TravelX, TravelY, JobCount, LaserOn, PreviousJob };
    Counter counters[] = {{0x0401}, {0x0402}, {0x0423}, {0x0433}, {0x0403}, {0x0411}, {0x0408}};
    for (Counter& counter : counters) {
        if (!readRegister(counter.reg, &counter.value))
            return false;
    }
    QByteArray firmware;
    if (!readRegisterText(kFirmwareVersionRegister, firmware))
        return false;
    firmware = firmware.mid(kTextHeader);
    if (firmware.endsWith('\0'))
        firmware.chop(1);
    const qint64 ms = counters[PreviousJob].value;
    const qint64 hours = ms / 3600000;
    const QString previous = QString::asprintf("%lld:%02lld:%02lld.%3lld", hours, (ms / 1000 - hours * 3600) / 60,
                                               ms / 1000 - (ms / 60000) * 60, ms % 1000);
    const QStringList lines = {
        statisticsLabel("Total 'on' time (HH:MM:SS): ") + formatHms(counters[PowerOn].value),
        statisticsLabel("Total job processing time (HH:MM:SS): ") + formatHms(counters[JobTime].value),
        statisticsLabel("Previous job processing time (HH:MM:SS.msec): ") + previous,
        statisticsLabel("Total job 'laser on' time (HH:MM:SS): ") + formatHms(counters[LaserOn].value),
        statisticsLabel("Total job count: ") + QString::number(counters[JobCount].value),
        statisticsLabel("X Total travel (M): ") + QString::number(counters[TravelX].value),
        statisticsLabel("Y Total travel (M): ") + QString::number(counters[TravelY].value),
        statisticsLabel("Mainboard firmware version: ") + QString::fromLatin1(firmware),
    };
    text += lines.join(QLatin1Char('\n'));
    return true;
}

bool Protocol_Ruida::LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (model == int(RuidaModel::RDLC320)) {
        if (enabled)
            *enabled = false;
        if (axis)
            *axis = kYAxis;
        return true;
    }
    if (axis)
        *axis = IsURotaryModel() ? kUAxis : kYAxis;
    if (!probeMagic())
        return false;
    qint32 flags = 0, pulses = 0, micrometres = 0;
    if (!readRegister(kRotaryFlagsRegister, &flags))
        return false;
    if (enabled)
        *enabled = flags & 1;
    if (!readRegister(kRotaryPulsesRegister, &pulses))
        return false;
    if (stepsPerRotation)
        *stepsPerRotation = float(pulses) / 1000.0f;
    if (!readRegister(kRotaryDiameterRegister, &micrometres))
        return false;
    if (diameter)
        *diameter = float(micrometres) / 1000.0f;
    return true;
}

bool Protocol_Ruida::SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    const std::optional<qint64> pulses = dspRawUnits(dspShownValue(stepsPerRotation), 1000.0);
    const std::optional<qint64> micrometres = dspRawUnits(dspShownValue(diameter), 1000.0);
    if (axis != (IsURotaryModel() ? kUAxis : kYAxis) || !pulses || !micrometres)
        return false;
    if (!checkIdle() || !probeMagic())
        return false;
    qint32 flags = 0;
    if (!readRegister(kRotaryFlagsRegister, &flags) || !writeRegister(kRotaryFlagsRegister, (flags & ~1) | int(enabled)))
        return false;
    if (!writeRegister(kRotaryPulsesRegister, qint32(*pulses)) ||
        !writeRegister(kRotaryDiameterRegister, qint32(*micrometres)))
        return false;
    return readEndRegistersFirst() && writeEndRegisters();
}

bool Protocol_Ruida::GetRotaryEnabled(bool* enabled)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!probeMagic())
        return false;
    qint32 flags = 0;
    if (model != int(RuidaModel::RDLC320) && !readRegister(kRotaryFlagsRegister, &flags))
        return false;
    if (enabled)
        *enabled = flags & 1;
    return true;
}

bool Protocol_Ruida::SetRotaryEnabled(bool enabled)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !probeMagic())
        return false;
    qint32 flags = 0;
    if (!readRegister(kRotaryFlagsRegister, &flags) || !writeRegister(kRotaryFlagsRegister, (flags & ~1) | int(enabled)))
        return false;
    return readEndRegistersFirst() && writeEndRegisters();
}

bool Protocol_Ruida::readEndRegistersFirst()
{
    if (!IsURotaryModel())
        return true;
    for (const quint16 reg : kRuidaWriteEndRegisters) {
        if (!readRegister(reg))
            return false;
    }
    return true;
}

bool Protocol_Ruida::scanOffsetHeader(int laser, int& count)
{
    if (laser < 0 || laser > 1)
        return false;
    if (probeMagicPending && !Connect())
        return false;
    qint32 status = 0;
    if (!probeMagic() || !readStatus(status) || (status & 1))
        return false;
    qint32 header = 0;
    if (!readRegister(kScanOffsetHeaders[laser], &header))
        return false;
    const bool signedHeader = (quint32(header) & kSignatureMask) == kScanOffsetSignature;
    count = header & 0xFF;
    return (signedHeader || model == int(RuidaModel::RDC644XG_Korun)) && count <= kMaxScanOffsets;
}

bool Protocol_Ruida::SupportsScanOffsets(int laser)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    int count = 0;
    return scanOffsetHeader(laser, count);
}

bool Protocol_Ruida::ReadScanOffsets(QList<ScanOffsetEntry>& entries, int laser)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    int count = 0;
    if (!scanOffsetHeader(laser, count))
        return false;
    entries.clear();
    const quint16 header = kScanOffsetHeaders[laser];
    for (int i = 0; i < count; ++i) {
        qint32 speed = 0, shift = 0;
        if (!readRegister(quint16(header + 1 + i), &speed) || !readRegister(quint16(header + kShiftRegisters + i), &shift))
            return false;
        entries.append({float(speed) / 1000.0f, float(shift >> 16) / 1000.0f, float(qint16(shift & 0xFFFF)) / 1000.0f});
    }
    return true;
}

bool Protocol_Ruida::WriteScanOffsets(const QList<ScanOffsetEntry>& entries, int laser)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (laser < 0 || laser > 1)
        return false;
    const int count = int(std::min<qsizetype>(entries.size(), kMaxScanOffsets));
    QList<QPair<qint32, qint32>> raw; // speed, shifts
    for (int i = 0; i < count; ++i) {
        const std::optional<qint64> speed = dspRawUnits(dspShownValue(entries.at(i).Speed), 1000.0);
        const std::optional<qint32> lineShift = micrometres16(entries.at(i).LineShift);
        const std::optional<qint32> startAdjust = micrometres16(entries.at(i).StartAdjust);
        if (!speed || !lineShift || !startAdjust)
            return false; // nothing is sent of a table the registers cannot hold
        raw.append({qint32(*speed), qint32(quint32(*lineShift) << 16 | (quint32(*startAdjust) & 0xFFFF))});
    }
    if (!checkIdle() || !probeMagic())
        return false;
    // Signed on every model, so that every model reads the table back.
    const quint16 header = kScanOffsetHeaders[laser];
    if (!writeRegister(header, qint32(kScanOffsetSignature | quint32(count))))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!writeRegister(quint16(header + 1 + i), raw.at(i).first) ||
            !writeRegister(quint16(header + kShiftRegisters + i), raw.at(i).second))
            return false;
    }
    return writeEndRegisters();
}
