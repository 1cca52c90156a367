#include "laser/dsp/TrocenSettingTable.h"

namespace {

constexpr quint16 kTrocenAxisRegisters[] = {0x0020, 0x0030, 0x0040, 0x0050};
constexpr char kTrocenAxisLetters[] = "XYZU";

void appendTrocenAxisBlock(DspRowBuilder add, quint16 c, const MachineSettingOptions& edges,
                           const MachineSettingOptions& senses)
{
    add.choice(dspFieldId(c, 0x2000), "Pulse Edge", edges);
    add.choice(dspFieldId(c, 0x1000), "Keypad Direction", senses);
    add.choice(dspFieldId(c, 0x0400), "Limit Switch Polarity", senses);
    add.choice(dspFieldId(c, 0x0200), "Homing Direction", senses);
    add.real(c + 1, "Step length (um)", 0, 1000, 6);
    add.real(c + 3, "Max Speed (mm/sec)", 0, 10000, 3);
    add.real(c + 4, "Start Speed (mm/sec)", 0, 1000, 3);
    add.real(c + 5, "Max Accel (mm/sec^2)", 0, 100000, 3);
    add.real(c + 6, "Range (mm)", 0, 10000, 3);
}

void appendTrocenRows(QList<MachineSettingRow>& rows)
{
    DspRowBuilder add{rows, "TrocenProtocol", {}};
    add.heading(0, "User Settings");
    add.real(0x0005, "Idle speed (mm/s)", 0, 1000, 3);
    add.real(0x0201, "Start speed (mm/s)", 0, 1000, 3);
    add.real(0x0209, "Min acceleration (mm/s^2)", 0, 10000, 3);
    add.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0202, "Cutting acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0225, "Engraving acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0214, "Idle jerk limit (mm/s^3)", 0, 10000000, 3);
    add.real(0x0211, "Cutting jerk limit (mm/s^3)", 0, 10000000, 3);
    add.real(0x0212, "Speed factor", 0.1, 5, 1);
    add.real(0x000C, "X/Y homing speed (mm/s)", 0.1, 1000, 3);
    add.real(0x0070, "Z homing speed (mm/s)", 0.1, 1000, 3);
    add.real(0x0071, "U homing speed (mm/s)", 0.1, 1000, 3);
    add.real(0x0103, "Z axis speed (mm/s)", 0.1, 1000, 3);
    add.real(0x0104, "U axis speed (mm/s)", 0.1, 1000, 3);
    add.real(0x0101, "Keypad move speed (mm/s)", 0.1, 1000, 3);
    add.real(0x057A, "Frame move speed (mm/s)", 0.1, 1000, 3);
    add.real(0x057B, "Frame cut speed (mm/s)", 0.1, 1000, 3);
    add.heading(-2, "Manufacturer Settings");
    const MachineSettingOptions edges = add.choices({{0, "Falling Edge"}, {1, "Rising Edge"}});
    const MachineSettingOptions senses = add.choices({{0, "Negative"}, {1, "Positive"}});
    for (int axis = 0; axis < 4; ++axis)
        appendTrocenAxisBlock(add.axisBlock(kTrocenAxisLetters[axis]), kTrocenAxisRegisters[axis], edges, senses);
}

DspSettingTable makeTrocenTable()
{
    using Scale = DspSettingScale;
    DspSettingTable table;
    appendTrocenRows(table.rows);
    table.readRegisters = {0x0005, 0x0201, 0x0212, 0x0214, 0x0211, 0x0209, 0x0202, 0x020A, 0x0225,
                           0x000C, 0x0070, 0x0071, 0x0103, 0x0104, 0x0101, 0x057A, 0x057B};
    for (const quint16 c : kTrocenAxisRegisters) {
        table.readRegisters << c << quint16(c + 1) << quint16(c + 3) << quint16(c + 4) << quint16(c + 5)
                            << quint16(c + 6);
        table.setScaleRange(quint16(c + 3), quint16(c + 6), Scale::Thousandths);
        table.setScale({quint16(c + 1)}, Scale::Millionths);
        table.setScale({c}, Scale::BitFields);
        for (const int mask : {0x2000, 0x1000, 0x0400, 0x0200})
            table.fields.append({dspFieldId(c, mask), quint32(mask)});
    }
    table.setScale({0x0005, 0x000C, 0x0070, 0x0071, 0x0101, 0x0103, 0x0104, 0x0201, 0x0202, 0x0209, 0x020A, 0x0211,
                    0x0214, 0x0225, 0x057A, 0x057B},
                   Scale::Thousandths);
    table.setScale({0x0212}, Scale::Tenths);
    table.fieldRegisterWriteOrder = {0x0020, 0x0030, 0x0040, 0x0050};
    return table;
}

} // namespace

const DspSettingTable& trocenSettingTable()
{
    static const DspSettingTable table = makeTrocenTable();
    return table;
}
