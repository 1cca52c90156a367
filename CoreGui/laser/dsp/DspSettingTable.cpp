#include "laser/dsp/DspSettingTable.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kNearUnit = 1e-6;
constexpr int kShift14 = 14;
constexpr int kRegisterIdLimit = 0xFFFF;

// The raw units of one of the register's scale; 0 for the unscaled forms.
double unitsPerValue(DspSettingScale scale)
{
    switch (scale) {
    case DspSettingScale::Thousandths: return 1e3;
    case DspSettingScale::Hundredths: return 1e2;
    case DspSettingScale::Tenths: return 1e1;
    case DspSettingScale::Millionths: return 1e6;
    case DspSettingScale::HundredMillionths:
    case DspSettingScale::UnsignedHundredMillionths: return 1e8;
    case DspSettingScale::Whole:
    case DspSettingScale::Plain: return 1.0;
    default: return 0.0;
    }
}

} // namespace

std::optional<qint64> dspRawUnits(double value, double scale, bool unsignedRange)
{
    const double product = value * scale;
    if (!std::isfinite(product))
        return std::nullopt;
    const double nearest = std::round(product);
    const double raw = std::fabs(product - nearest) <= kNearUnit ? nearest : std::trunc(product);
    const double low = unsignedRange ? 0.0 : double(std::numeric_limits<qint32>::min());
    const double high = unsignedRange ? double(std::numeric_limits<quint32>::max())
                                      : double(std::numeric_limits<qint32>::max());
    if (raw < low || raw > high)
        return std::nullopt;
    return qint64(raw);
}

double dspShownValue(float value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

QVariant dspScaledValue(DspSettingScale scale, qint32 raw)
{
    switch (scale) {
    case DspSettingScale::Whole:
    case DspSettingScale::BitFields: return int(raw);
    case DspSettingScale::Shifted14: return int(raw >> kShift14);
    case DspSettingScale::Plain: return double(raw);
    case DspSettingScale::UnsignedHundredMillionths: return double(quint32(raw)) / 1e8;
    default: return double(raw) / unitsPerValue(scale);
    }
}

std::optional<qint32> dspRawValue(DspSettingScale scale, const QVariant& value)
{
    switch (scale) {
    case DspSettingScale::BitFields: return std::nullopt;
    case DspSettingScale::Shifted14: {
        const std::optional<qint64> units = dspRawUnits(value.toDouble(), 1 << kShift14);
        if (!units)
            return std::nullopt;
        return qint32(qint64(value.toInt()) << kShift14);
    }
    case DspSettingScale::UnsignedHundredMillionths: {
        const std::optional<qint64> units = dspRawUnits(value.toDouble(), 1e8, true);
        if (!units)
            return std::nullopt;
        return qint32(quint32(*units)); // the low 32 bits travel
    }
    default: {
        const std::optional<qint64> units = dspRawUnits(value.toDouble(), unitsPerValue(scale));
        if (!units)
            return std::nullopt;
        return qint32(*units);
    }
    }
}

QString DspRowBuilder::label(const char* text) const
{
    return prefix + QCoreApplication::translate(context, text);
}

MachineSettingOptions DspRowBuilder::choices(std::initializer_list<std::pair<int, const char*>> items) const
{
    MachineSettingOptions set;
    for (const auto& [value, text] : items)
        set.entries.append({value, QCoreApplication::translate(context, text)});
    return set;
}

void DspRowBuilder::heading(int key, const char* text)
{
    rows.append(MachineSettingRow(key, label(text), MachineSettingRow::Header));
}

void DspRowBuilder::real(int key, const char* text, double min, double max, int decimals, bool when)
{
    if (when)
        rows.append(MachineSettingRow(key, label(text), MachineSettingRow::Decimal, min, max, decimals));
}

void DspRowBuilder::whole(int key, const char* text, double min, double max, bool when)
{
    if (when)
        rows.append(MachineSettingRow(key, label(text), MachineSettingRow::Whole, min, max, 0));
}

void DspRowBuilder::flag(int key, const char* text, bool when)
{
    if (when)
        rows.append(MachineSettingRow(key, label(text), MachineSettingRow::OnOff));
}

void DspRowBuilder::choice(int key, const char* text, const MachineSettingOptions& items, bool when)
{
    if (when)
        rows.append(MachineSettingRow(key, label(text), items));
}

DspRowBuilder DspRowBuilder::axisBlock(char letter)
{
    DspRowBuilder axis = *this;
    axis.prefix = prefix + QLatin1Char(letter) + QLatin1Char(' ');
    axis.heading(-1, "Axis Settings");
    return axis;
}

void DspSettingTable::setScale(std::initializer_list<quint16> registers, DspSettingScale scale)
{
    for (const quint16 reg : registers)
        scales.insert(reg, scale);
}

void DspSettingTable::setScaleRange(quint16 first, quint16 last, DspSettingScale scale)
{
    for (int reg = first; reg <= last; ++reg)
        scales.insert(quint16(reg), scale);
}

QString DspSettingTable::labelOf(int key) const
{
    for (const MachineSettingRow& row : rows) {
        if (row.kind != MachineSettingRow::Header && row.key == key)
            return row.title;
    }
    return QStringLiteral("0x%1").arg(key, 4, 16, QLatin1Char('0'));
}

QMap<int, QVariant> DspSettingTable::decode(const DspRegisterPairs& pairs) const
{
    QMap<int, QVariant> values;
    for (const auto& [reg, raw] : pairs) {
        const auto scale = scales.constFind(reg);
        if (scale == scales.constEnd())
            continue;
        values.insert(reg, dspScaledValue(*scale, raw));
        if (*scale != DspSettingScale::BitFields)
            continue;
        for (const DspBitField& field : fields) {
            if (field.registerNumber() != reg)
                continue;
            if (field.gateRegister &&
                (quint32(values.value(field.gateRegister).toInt()) & field.gateMask) != field.gateMask)
                continue;
            const quint32 bits = quint32(raw) & field.mask;
            if (field.flag)
                values.insert(field.id, bits != 0);
            else
                values.insert(field.id, int(bits >> field.shift));
        }
    }
    return values;
}

std::optional<DspRegisterPairs> DspSettingTable::encode(const QMap<int, QVariant>& changed, QString& error) const
{
    DspRegisterPairs pairs;
    QMap<quint16, quint32> bases;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        if (it.key() < 0 || it.key() > kRegisterIdLimit)
            continue;
        const quint16 reg = quint16(it.key());
        const auto scale = scales.constFind(reg);
        if (scale == scales.constEnd())
            continue;
        if (*scale == DspSettingScale::BitFields) {
            bases.insert(reg, quint32(it.value().toInt()));
            continue;
        }
        const std::optional<qint32> raw = dspRawValue(*scale, it.value());
        if (!raw) {
            error = QCoreApplication::translate("RuidaProtocol",
                                                "\"%1\" is beyond what the controller can hold; nothing was written")
                        .arg(labelOf(reg));
            return std::nullopt;
        }
        pairs.append({reg, *raw});
    }
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        for (const DspBitField& field : fields) {
            if (field.id != it.key() || !bases.contains(field.registerNumber()))
                continue;
            quint32& base = bases[field.registerNumber()];
            if (field.flag) {
                base = it.value().toBool() ? base | field.mask : base & ~field.mask;
            } else {
                const quint32 bits = (quint32(it.value().toInt()) << field.shift) & field.mask;
                base = bits | (base & ~field.mask);
            }
        }
    }
    for (const quint16 reg : fieldRegisterWriteOrder) {
        if (bases.contains(reg))
            pairs.append({reg, qint32(bases.value(reg))});
    }
    return pairs;
}
