#include "laser/dsp/TopwisdomSettingTable.h"

namespace {

constexpr quint16 kTopwisdomAxisRegisters[] = {0x0020, 0x0030, 0x0040, 0x0050, 0x0060};
constexpr char kTopwisdomAxisLetters[] = "XYZUV";

void appendTopwisdomAxisBlock(DspRowBuilder add, quint16 c, const MachineSettingOptions& edges,
                              const MachineSettingOptions& senses)
{
    add.choice(dspFieldId(c, 0x4000), "Pulse Edge", edges);
    add.flag(dspFieldId(c, 0x2000), "Limit Enabled");
    add.choice(dspFieldId(c, 0x1000), "Keypad Direction", senses);
    add.choice(dspFieldId(c, 0x0400), "Homing Direction", senses);
    add.choice(dspFieldId(c, 0x0200), "Limit Switch Polarity", senses);
    add.real(c + 1, "Step length (um)", 0, 1000, 6);
    add.real(c + 3, "Max Speed (mm/sec)", 0, 10000, 3);
    add.real(c + 4, "Corner Speed (mm/sec)", 0, 1000, 3);
    add.real(c + 5, "Max Accel (mm/sec^2)", 0, 100000, 3);
    add.real(c + 6, "Range (mm)", 0, 10000, 3);
    add.real(c + 8, "Max Jerk (mm/sec^3)", 0, 100000, 3);
}

void appendTopwisdomRows(QList<MachineSettingRow>& rows)
{
    DspRowBuilder add{rows, "TopwisdomProtocol", {}};
    const MachineSettingOptions edges = add.choices({{0, "Falling Edge"}, {1, "Rising Edge"}});
    const MachineSettingOptions senses = add.choices({{0, "Negative"}, {1, "Positive"}});
    add.heading(0, "User Settings");
    add.real(0x0209, "Idle speed (mm/s)", 0, 1000, 3);
    add.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0217, "Idle jerk (mm/s^3)", 0, 10000000, 3);
    add.real(0x0211, "Min acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0212, "Speed rate (0.1 to 5.0)", 0.1, 5, 2);
    add.whole(0x0206, "Back speed (mm/s)", 1, 100);
    add.real(0x0017, "Focus height (mm)", 0, 100, 3);
    add.heading(0, "Rotary Settings");
    add.real(0x000C, "Rotary diameter (mm)", 0, 10000, 3);
    add.real(0x000A, "Reference diameter (mm)", 0, 100000, 3);
    add.real(0x000B, "Reference resolution", 0, 1000000, 8);
    add.choice(0x00010070, "Machine Mode (rotary, etc)",
               add.choices({{0, "Normal"}, {32, "Rotary mode"}, {48, "Metal cutting"}, {64, "Rotating knife"}}));
    add.heading(-2, "Manufacturer Settings");
    for (int axis = 0; axis < 5; ++axis)
        appendTopwisdomAxisBlock(add.axisBlock(kTopwisdomAxisLetters[axis]), kTopwisdomAxisRegisters[axis], edges,
                                 senses);
    add.heading(-1, "Laser Settings");
    add.choice(0x00100018, "Tube Type", add.choices({{0, "Glass Tube"}, {8, "Coherent"}, {16, "RF"}}));
    add.whole(0x0011, "Laser pwm rate (hz)", 0, 100);
    add.whole(0x0012, "Laser minimum power (%)", 0, 100);
    add.whole(0x0013, "Laser maximum power (%)", 0, 100);
    add.choice(0x00160001, "PWM polarity", senses);
}

DspSettingTable makeTopwisdomTable()
{
    using Scale = DspSettingScale;
    DspSettingTable table;
    appendTopwisdomRows(table.rows);
    table.readRegisters = {0x0209, 0x020A, 0x0217, 0x0211, 0x0212, 0x0213, 0x0206, 0x0001, 0x000A, 0x000B, 0x000C};
    for (const quint16 c : kTopwisdomAxisRegisters) {
        table.readRegisters << c << quint16(c + 1) << quint16(c + 3) << quint16(c + 4) << quint16(c + 5)
                            << quint16(c + 6) << quint16(c + 8) << quint16(0x0424 + (c - 0x0020));
    }
    table.readRegisters << 0x0010 << 0x0011 << 0x0012 << 0x0013 << 0x0016 << 0x0200 << 0x0214 << 0x0017;
    table.setScale({0x000A, 0x000C, 0x0017, 0x0209, 0x020A, 0x0211, 0x0217, 0x0218, 0x0424}, Scale::Thousandths);
    for (const quint16 c : kTopwisdomAxisRegisters) {
        table.setScaleRange(quint16(c + 3), quint16(c + 6), Scale::Thousandths);
        table.setScale({quint16(c + 8)}, Scale::Thousandths);
        table.setScale({quint16(c + 1)}, Scale::HundredMillionths);
        table.setScale({c}, Scale::BitFields);
        for (const int mask : {0x4000, 0x2000, 0x1000, 0x0400, 0x0200})
            table.fields.append({dspFieldId(c, mask), quint32(mask)});
    }
    table.setScale({0x0212}, Scale::Hundredths);
    table.setScale({0x000B}, Scale::UnsignedHundredMillionths);
    table.setScale({0x0011, 0x0012, 0x0013, 0x0206}, Scale::Plain);
    table.setScale({0x0001, 0x0010, 0x0016}, Scale::BitFields);
    // The choices' values are the masked bits themselves.
    table.fields.append({0x00010070, 0x70, false});
    table.fields.append({0x00100018, 0x18, false});
    table.fields.append({0x00160001, 0x01, false});
    table.fieldRegisterWriteOrder = {0x0020, 0x0030, 0x0040, 0x0010, 0x0050, 0x0060, 0x0001, 0x0016};
    return table;
}

} // namespace

const DspSettingTable& topwisdomSettingTable()
{
    static const DspSettingTable table = makeTopwisdomTable();
    return table;
}
