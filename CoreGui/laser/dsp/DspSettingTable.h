#pragma once

#include "laser/framework/MachineSettingRow.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// How a setting register's raw 32-bit value becomes the editor's value and back.
enum class DspSettingScale {
    Thousandths,               // raw / 1000, double
    Hundredths,                // raw / 100, double
    Tenths,                    // raw / 10, double
    Millionths,                // raw / 1000000, double
    HundredMillionths,         // raw / 100000000, double
    UnsignedHundredMillionths, // raw read as unsigned 32 bits / 100000000, double
    Whole,                     // raw, int
    Plain,                     // raw, double; written truncated
    Shifted14,                 // raw >> 14, int; written as value << 14, the other bits 0
    BitFields,                 // whole register as int, and its fields
};

// One field of a bit-field register, keyed register * 0x10000 + selector.
struct DspBitField {
    int id = 0;
    quint32 mask = 0;
    // A flag reads as bool (any bit of the mask set) and writes the whole
    // mask; otherwise an int of the masked bits shifted down by `shift`.
    bool flag = true;
    int shift = 0;
    // Stored only when the value already read under this register has these
    // bits set (0: always).
    quint16 gateRegister = 0;
    quint32 gateMask = 0;

    quint16 registerNumber() const { return quint16(quint32(id) >> 16); }
};

// The key of a field: register * 0x10000 + selector.
constexpr int dspFieldId(quint16 reg, int selector) { return (int(reg) << 16) | selector; }

// Appends rows, their labels and choices translated in `context`; a row whose
// condition is false is left out.
struct DspRowBuilder {
    QList<MachineSettingRow>& rows;
    const char* context;
    QString prefix; // put before every label (an axis block's letter)

    QString label(const char* text) const;
    MachineSettingOptions choices(std::initializer_list<std::pair<int, const char*>> items) const;
    void heading(int key, const char* text);
    void real(int key, const char* text, double min, double max, int decimals, bool when = true);
    void whole(int key, const char* text, double min, double max, bool when = true);
    void flag(int key, const char* text, bool when = true);
    void choice(int key, const char* text, const MachineSettingOptions& items, bool when = true);
    // Appends the sub-group heading "L Axis Settings" and returns a builder
    // whose labels begin with the letter and a blank, for the axis's rows.
    DspRowBuilder axisBlock(char letter);
};

using DspRegisterPairs = QList<QPair<quint16, qint32>>;

// A DSP controller's settings table as data: the editor's rows, the registers
// the read asks for in their order, each register's scale, the bit fields and
// the order in which changed bit-field registers are written. The row list,
// the decoding of a read and the encoding of a write all come from it.
struct DspSettingTable {
    QList<MachineSettingRow> rows;
    QList<quint16> readRegisters;
    QMap<quint16, DspSettingScale> scales; // a register without one stores nothing
    QList<DspBitField> fields;
    QList<quint16> fieldRegisterWriteOrder;

    // The value map of the (register, raw) pairs, converted in order.
    QMap<int, QVariant> decode(const DspRegisterPairs& pairs) const;
    // The register writes of the changed values: plain registers in ascending
    // order, then every bit-field register with its changed fields merged into
    // the whole value as read, once. A value whose raw form the register cannot
    // hold refuses the whole write: nullopt, and `error` names the setting.
    std::optional<DspRegisterPairs> encode(const QMap<int, QVariant>& changed, QString& error) const;

    // The label of the row with this key; the register number when none has it.
    QString labelOf(int key) const;
    void setScale(std::initializer_list<quint16> registers, DspSettingScale scale);
    void setScaleRange(quint16 first, quint16 last, DspSettingScale scale);
};

// A scaled value as raw units: value × scale, rounded to the nearest unit when
// the product lies within 1e-6 of it (1.005 is 1004.9999… in binary, yet means
// 1005), else truncated toward zero; nullopt when the result falls outside
// the register's range (signed 32 bits, or unsigned for that scale) or the
// value is not a number.
std::optional<qint64> dspRawUnits(double value, double scale, bool unsignedRange = false);

// The decimal a float stands for, its shortest form: 1.005f is 1.005, not
// the 1.00499999523… it holds, so that dspRawUnits takes it as shown.
double dspShownValue(float value);

// Raw to the editor's value, and back (nullopt: out of the register's range).
QVariant dspScaledValue(DspSettingScale scale, qint32 raw);
std::optional<qint32> dspRawValue(DspSettingScale scale, const QVariant& value);
