#include "FuzzTarget.h"

#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/GCodeReplies.h"

// The controller settings listings: GRBL's "$$" reply as the settings editor
// takes it (values, then the lines that write them back) and Marlin's M503.
namespace {

void appendNumber(float value, QByteArray& out)
{
    out += QByteArray::number(value, 'f', 3);
}

void feed(const QByteArray& input)
{
    QMap<int, float> table;
    for (const QByteArray& line : input.split('\n')) {
        if (const auto setting = parseSettingLine(line))
            table.insert(setting->first, setting->second);
    }
    grblSettingLines(grblSettingValues(table));
    marlinSettingLines(marlinSettingValues(input), appendNumber);
}

QList<QByteArray> seeds()
{
    return {"$0=10\n$1=25\n$2=3\n$3=5\n$10=1\n$13=0\n$22=1\n$23=7\n$30=1000\n$32=1\n$100=80.000\n$130=400.000\n"
            "$131=300.000\nok",
            "echo:; Steps per unit:\necho: M92 X80.00 Y80.00 Z400.00 E93.00\necho: M203 X300.00 Y300.00 Z5.00\n"
            "echo: M201 X3000 Y3000 Z100\necho: M204 P3000.00 R3000.00 T3000.00\necho: M206 X0.00 Y0.00 Z0.00\nok"};
}

} // namespace

CORVANE_FUZZ_TARGET(GCodeSettings, feed, seeds)
