#include "laser/dsp/RuidaSettingTable.h"

#include "laser/dsp/RuidaModels.h"

namespace {

using Scale = DspSettingScale;

constexpr quint16 kRuidaLaserRegister = 0x0010;
constexpr quint32 kRuidaMultiTubeBit = 0x8000;
constexpr quint16 kRuidaAxisRegisters[] = {0x0020, 0x0030, 0x0040, 0x0050};

bool isRuidaVendorVariant(int model)
{
    return model == int(RuidaModel::RDC644XG_LY) || model == int(RuidaModel::RDC644XG_LY_1Gb) ||
           model == int(RuidaModel::RDC644XG_Korun);
}

void appendRuidaAxisBlock(DspRowBuilder& add, quint16 c)
{
    add.flag(dspFieldId(c, 8), "Enable Homing");
    add.flag(dspFieldId(c, 7), "Limit Trigger");
    add.flag(dspFieldId(c, 5), "Invert Keypad Direction");
    add.flag(dspFieldId(c, 4), "PWM Rising Edge Valid");
    add.flag(dspFieldId(c, 3), "Limiter Polarity");
    add.flag(dspFieldId(c, 2), "Direction Polarity");
    add.real(c + 1, "Step length (um)", 0, 10000, 6);
    add.real(c + 3, "Max speed (mm/sec)", 0, 1000000, 3);
    add.real(c + 4, "Jumpoff speed (mm/s)", 0, 1000000, 3);
    add.real(c + 5, "Max acceleration (mm/s^2)", 0, 1000000, 3);
    add.real(c + 6, "Max travel (mm)", 0, 1000000, 6);
    add.real(c + 7, "Keypad jumpoff speed (mm/sec)", 0, 1000000, 3);
    add.real(c + 8, "Keypad acceleration (mm/s^2)", 0, 1000000, 3);
    add.real(c + 9, "E-Stop acceleration (mm/s^2)", 0, 1000000, 3);
    add.real(c + 0xA, "Home offset (mm)", 0, 1000000, 3);
}

void appendRuidaRows(QList<MachineSettingRow>& rows, int model)
{
    const bool newClass = ruidaIsRdcNewClass(model);
    const bool variant = isRuidaVendorVariant(model);
    const bool korun = model == int(RuidaModel::RDC644XG_Korun);
    DspRowBuilder add{rows, "RuidaProtocol", {}};
    const MachineSettingOptions airModes = add.choices({{0, "On/off with laser"}, {1, "On/off by layer"}});
    const MachineSettingOptions engraveModes = add.choices({{0, "Common Mode"}, {1, "Special Mode"}});
    MachineSettingOptions returns = add.choices({{0, "Absolute Origin"}, {1, "No Return"}, {2, "Origin"}});
    if (newClass)
        returns.entries.append({3, add.label("Docking point")});
    const MachineSettingOptions levels = add.choices({{0, "Low"}, {1, "High"}});
    const MachineSettingOptions tubes =
        korun ? add.choices({{0, "Glass Tube"}, {2, "RF"}, {3, "Fiber"}})
              : add.choices({{0, "Glass Tube"}, {1, "RF (no pre-ignition)"}, {2, "RF (with pre-ignition)"}});
    const MachineSettingOptions machines = add.choices({{0, "General"}, {1, "Switching"}});

    add.heading(0, "Cut Parameters");
    add.real(0x0005, "Idle speed (mm/s)", 0, 1000, 3);
    add.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0203, "Idle delay (ms)", 0, 10000, 3);
    add.real(0x0201, "Start speed (mm/s)", 0, 1000, 3);
    add.real(0x0209, "Min acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0202, "Max acceleration (mm/s^2)", 0, 100000, 3);
    add.whole(0x021A, "Accel factor % (0 to 200)", 0, 200);
    add.whole(0x021C, "G0 accel factor % (0 to 200)", 0, 200);
    add.whole(0x021B, "Speed factor % (0 to 200)", 0, 200);
    add.heading(0, "Engraving Parameters");
    add.real(0x0224, "X start speed (mm/sec)", 0, 2000, 3);
    add.real(0x0234, "Y start speed (mm/sec)", 0, 2000, 3);
    add.real(0x0225, "X acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x0235, "Y acceleration (mm/s^2)", 0, 100000, 3);
    add.real(0x000E, "Line shift speed (mm/sec)", 0, 10000, 3);
    add.real(0x000B, "Facula Size (50 - 99%)", 50, 99, 3);
    add.whole(0x0237, "Engraving factor % (0 to 100)", 0, 100);
    add.heading(0, "Rotary Parameters");
    add.flag(0x02260001, "Enable Rotary");
    add.real(0x021F, "Pulses per rotation", 0, 100000000, 3);
    add.real(0x0221, "Diameter", 0, 1000000, 3);
    add.heading(0, "Miscellaneous");
    add.real(0x020E, "Focus Distance", 0, 1000000, 3);
    add.real(0x002B, "X Axis Backlash (mm)", -1000, 1000, 3);
    add.real(0x003B, "Y Axis Backlash (mm)", -1000, 1000, 3);
    add.flag(0x02260004, "Enable wireless panel speed shift");
    add.real(0x0231, "Wireless panel speed fast (mm/sec)", 0, 1000000, 3);
    add.real(0x0232, "Wireless panel speed slow (mm/sec)", 0, 1000000, 3);
    add.real(0x0215, "X Axis docking position (mm)", 0, 20000, 3, newClass);
    add.real(0x0216, "Y Axis docking position (mm)", 0, 20000, 3, newClass);
    add.real(0x022D, "Z Axis docking position (mm)", 0, 20000, 3, newClass);
    add.real(0x0233, "Reset delay (ms)", 0, 1000, 3, newClass);
    add.real(0x0238, "Status on delay (ms)", 0, 1000, 3, newClass);
    add.real(0x0351, "Status off delay (ms)", 0, 1000, 3, newClass);
    add.real(0x0352, "Finish delay (ms)", 0, 1000, 3, newClass);
    add.flag(0x030F0001, "Focus Enabled", newClass);
    add.flag(0x030F0008, "Z Axis return to docking", newClass);
    add.flag(0x023D0001, "Air Protect Enabled", newClass);
    add.choice(0x030F0600, "Air Assist Mode", airModes, newClass);
    add.choice(0x00100400, "Engraving Mode", engraveModes);
    add.choice(0x0200, "Return Position", returns);
    add.heading(-2, "Vendor Settings");
    add.real(0x000C, "Homing Speed (mm/sec)", 0, 1000000, 3);
    add.choice(0x00040200, "Laser 1 Output Signal", levels);
    add.choice(0x00040400, "Laser 2 Output Signal", levels);
    add.flag(0x00040020, "Water Protect Enable, Laser 1");
    add.flag(0x00040040, "Water Protect Enable, Laser 2");
    add.flag(0x00040002, "Enable air-assist output");
    add.flag(0x00040001, "Enable door open protect");
    add.whole(0x0264, "Line feed delay (ms)", 0, 100, variant);
    add.real(0x0265, "X scanning buffer (mm)", 0, 500, 2, variant);
    add.heading(-1, "X Axis Settings");
    appendRuidaAxisBlock(add, 0x0020);
    add.heading(-1, "Y Axis Settings");
    appendRuidaAxisBlock(add, 0x0030);
    add.heading(-1, "Z Axis Settings");
    appendRuidaAxisBlock(add, 0x0040);
    add.real(0x0240, "Z Home Speed (mm/sec)", 0, 1000000, 3, newClass);
    add.real(0x0241, "Z Work Speed (mm/sec)", 0, 1000000, 3, newClass);
    add.heading(-1, "U Axis Settings");
    appendRuidaAxisBlock(add, 0x0050);
    add.real(0x0242, "U Home Speed (mm/sec)", 0, 1000000, 3, newClass);
    add.real(0x0243, "U Work Speed (mm/sec)", 0, 1000000, 3, newClass);
    add.heading(-1, "Laser Settings");
    add.choice(0x00100003, "Tube Type", tubes);
    add.choice(0x0010000C, "Tube 2 Type", tubes, model == int(RuidaModel::RDC6445G_AEON));
    add.choice(0x023D0002, "Tube 2 Type", tubes, korun);
    add.choice(0x023D0003, "Machine Type", machines, korun);
    add.flag(0x00108000, "Multi-Tube Enable");
    add.flag(0x00102000, "Laser 1 Enabled");
    add.flag(0x00104000, "Laser 2 Enabled");
    add.whole(0x0012, "Laser 1 minimum power (%)", 0, 100);
    add.whole(0x0013, "Laser 1 maximum power (%)", 0, 100);
    add.whole(0x0011, "Laser 1 frequency (hz)", 0, 100000);
    add.whole(0x001A, "Laser 1 pre-ignition frequency (hz)", 0, 100000);
    // Whole percent in the editor over a register of tenths.
    add.whole(0x001B, "Laser 1 pre-ignition percent (%)", 0, 100);
    add.whole(0x0018, "Laser 2 minimum power (%)", 0, 100);
    add.whole(0x0019, "Laser 2 maximum power (%)", 0, 100);
    add.whole(0x0017, "Laser 2 frequency (hz)", 0, 100000);
    add.whole(0x001C, "Laser 2 pre-ignition frequency (hz)", 0, 100000);
    add.whole(0x001D, "Laser 2 pre-ignition percent (%)", 0, 100);
}

QList<quint16> ruidaReadList(int model)
{
    QList<quint16> list = {0x0005, 0x020A, 0x0203, 0x0201, 0x0209, 0x0202, 0x021A, 0x021C, 0x021B, 0x0010, 0x0004,
                           0x0224, 0x0234, 0x0225, 0x0235, 0x000E, 0x000B, 0x0237, 0x020E, 0x0200, 0x002B, 0x003B,
                           0x000C, 0x0020, 0x0030, 0x0040, 0x0050, 0x0226, 0x021F, 0x0221, 0x0231, 0x0232};
    for (const quint16 c : kRuidaAxisRegisters) {
        list.append(quint16(c + 1));
        for (int offset = 3; offset <= 0xA; ++offset)
            list.append(quint16(c + offset));
    }
    list << 0x0012 << 0x0013 << 0x0011 << 0x001A << 0x001B << 0x0018 << 0x0019 << 0x0017 << 0x001C << 0x001D;
    if (ruidaIsRdcNewClass(model))
        list << 0x0215 << 0x0216 << 0x022D << 0x0233 << 0x0238 << 0x0351 << 0x0352 << 0x030F << 0x023D << 0x0240
             << 0x0241 << 0x0242 << 0x0243;
    if (isRuidaVendorVariant(model))
        list << 0x0264 << 0x0265;
    return list;
}

void setRuidaScales(DspSettingTable& table)
{
    table.setScale({0x0005, 0x000C, 0x000E, 0x0209, 0x020A, 0x020E, 0x0215, 0x0216, 0x021F, 0x0221, 0x0224, 0x0225,
                    0x022D, 0x0238, 0x0351, 0x0352},
                   Scale::Thousandths);
    for (const quint16 c : kRuidaAxisRegisters)
        table.setScaleRange(quint16(c + 3), quint16(c + 0xA), Scale::Thousandths);
    table.setScale({0x002B, 0x003B}, Scale::Thousandths);
    table.setScaleRange(0x0201, 0x0203, Scale::Thousandths);
    table.setScaleRange(0x0231, 0x0235, Scale::Thousandths);
    table.setScaleRange(0x0240, 0x0243, Scale::Thousandths);
    table.setScale({0x000B, 0x001B, 0x001D, 0x0265}, Scale::Tenths);
    table.setScale({0x0021, 0x0031, 0x0041, 0x0051}, Scale::Millionths);
    table.setScale({0x0011, 0x0012, 0x0013, 0x0017, 0x0018, 0x0019, 0x001A, 0x001C, 0x021A, 0x021B, 0x021C, 0x0237,
                    0x0264},
                   Scale::Whole);
    table.setScale({0x0200}, Scale::Shifted14);
    table.setScale({0x0004, 0x0010, 0x0020, 0x0030, 0x0040, 0x0050, 0x0226, 0x023D, 0x030F}, Scale::BitFields);
}

void setRuidaFields(DspSettingTable& table, int model)
{
    const auto flag = [&](int id, int bit) { table.fields.append({id, 1u << bit}); };
    const auto number = [&](int id, int lowBit, int bits) {
        table.fields.append({id, ((1u << bits) - 1) << lowBit, false, lowBit});
    };
    for (const int bit : {10, 9, 6, 5, 1, 0})
        flag(dspFieldId(0x0004, 1 << bit), bit);
    for (const int bit : {15, 14, 13})
        flag(dspFieldId(kRuidaLaserRegister, 1 << bit), bit);
    number(0x00100400, 10, 1);
    number(0x00100003, 0, 2);
    if (model == int(RuidaModel::RDC6445G_AEON))
        number(0x0010000C, 2, 2);
    // Selector n of an axis control register is bit 7 + n.
    for (const quint16 c : kRuidaAxisRegisters) {
        for (int n = 1; n <= 8; ++n)
            flag(dspFieldId(c, n), 7 + n);
    }
    flag(0x02260001, 0);
    flag(0x02260004, 2);
    flag(0x023D0001, 20);
    if (model == int(RuidaModel::RDC644XG_Korun)) {
        // The second tube's fields mean something only with several tubes.
        table.fields.append({0x023D0002, 0xC000, false, 14, kRuidaLaserRegister, kRuidaMultiTubeBit});
        table.fields.append({0x023D0003, 0x0800, false, 11, kRuidaLaserRegister, kRuidaMultiTubeBit});
    }
    flag(0x030F0001, 0);
    flag(0x030F0008, 3);
    number(0x030F0600, 9, 2);
    table.fieldRegisterWriteOrder = {0x0020, 0x0030, 0x0040, 0x0050, 0x0226, 0x0004, 0x0010, 0x030F, 0x023D};
}

} // namespace

DspSettingTable ruidaSettingTable(int model)
{
    DspSettingTable table = ruidaSettingCodec(model);
    appendRuidaRows(table.rows, model);
    return table;
}

DspSettingTable ruidaSettingCodec(int model)
{
    DspSettingTable table;
    table.readRegisters = ruidaReadList(model);
    setRuidaScales(table);
    setRuidaFields(table, model);
    return table;
}
