#include "laser/gcode/GCodeMachineSettings.h"

#include "device/MotionSimSettings.h"

#include <QSet>

#include <algorithm>
#include <cctype>

#include <cmath>
#include <limits>

namespace {

// A setting value as a whole number: values beyond int (or not numbers) would
// make the conversion undefined; they clamp to its range (not numbers give 0).
int wholeSettingValue(float value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr int kBitKeyFactor = 65536;
const int kBitSettings[] = {2, 3, 10, 23};

MachineSettingRow header(int key, const QString& title) { return MachineSettingRow(key, title, MachineSettingRow::Header); }
MachineSettingRow onOff(int key, const QString& title) { return MachineSettingRow(key, title, MachineSettingRow::OnOff); }

MachineSettingRow recommendedOnOff(int key, const QString& title, double value)
{
    MachineSettingRow row = onOff(key, title);
    row.hasRecommended = true;
    row.recommended = value;
    return row;
}

MachineSettingRow whole(int key, const QString& title, double maximum)
{
    return MachineSettingRow(key, title, MachineSettingRow::Whole, 0.0, maximum, 0);
}

MachineSettingRow decimal(int key, const QString& title, double maximum, int decimals)
{
    return MachineSettingRow(key, title, MachineSettingRow::Decimal, 0.0, maximum, decimals);
}

int bitKey(int setting, int bit) { return setting * kBitKeyFactor + bit; }

// Marlin's command words and the keys of their letters, in writing order.
struct MarlinWord {
    char letter;
    int key;
};
struct MarlinCommand {
    int code;
    QList<MarlinWord> words;
};

const QList<MarlinCommand>& marlinCommands()
{
    static const QList<MarlinCommand> commands = {
        {92, {{'X', 256}, {'Y', 272}, {'Z', 288}}},
        {201, {{'X', 258}, {'Y', 274}, {'Z', 290}}},
        {203, {{'X', 257}, {'Y', 273}, {'Z', 289}}},
        {204, {{'P', 304}, {'T', 305}}},
        {205, {{'B', 336}, {'J', 339}, {'S', 337}, {'T', 338}, {'X', 340}, {'Y', 341}, {'Z', 342}}},
        {206, {{'X', 368}, {'Y', 369}, {'Z', 370}}},
    };
    return commands;
}
} // namespace

QList<MachineSettingRow> grblSettingRows()
{
    MachineSettingOptions positions;
    positions.entries = {{0, QStringLiteral("Workspace Position")}, {1, QStringLiteral("Machine Position")}};
    MachineSettingRow reporting(bitKey(10, 0), QStringLiteral("Status: Position reporting ($10)"), positions);
    reporting.hasRecommended = true;
    QList<MachineSettingRow> rows = {
        header(0, QStringLiteral("General config")),
        reporting,
        onOff(bitKey(10, 1), QStringLiteral("Status: Show buffer data ($10)")),
        decimal(11, QStringLiteral("Junction deviation (mm) ($11)"), 5, 4),
        decimal(12, QStringLiteral("Arc tolerance (mm) ($12)"), 5, 4),
        recommendedOnOff(13, QStringLiteral("Report inches ($13)"), 0),
        header(0, QStringLiteral("Homing and Limits")),
        onOff(20, QStringLiteral("Soft limits ($20)")),
        onOff(21, QStringLiteral("Hard limits ($21)")),
        onOff(22, QStringLiteral("Homing cycle ($22)")),
        decimal(24, QStringLiteral("Homing feed rate (slow) (mm/min) ($24)"), 10000, 2),
        decimal(25, QStringLiteral("Homing seek rate (fast) (mm/min) ($25)"), 10000, 2),
        whole(26, QStringLiteral("Homing debounce (ms) ($26)"), 1000),
        decimal(27, QStringLiteral("Homing pull-off (mm) ($27)"), 100, 3),
        whole(30, QStringLiteral("Max spindle speed (RPM), S-Value max ($30)"), 60000),
        whole(31, QStringLiteral("Min spindle speed (RPM), S-Value min ($31)"), 60000),
        recommendedOnOff(32, QStringLiteral("Laser mode enable ($32)"), 1),
        whole(33, QStringLiteral("PWM Frequency (hz) ($33)"), 20000),
        whole(34, QStringLiteral("PWM off value (%) ($34)"), 100),
        whole(35, QStringLiteral("PWM min value (%) ($35)"), 100),
        whole(36, QStringLiteral("PWM max value (%) ($36)"), 100),
        header(-2, QStringLiteral("Outputs setup")),
        whole(0, QStringLiteral("Step pulse (microseconds) ($0)"), 10000),
        whole(1, QStringLiteral("Step idle delay (ms) ($1)"), 1000),
        onOff(4, QStringLiteral("Step enable invert ($4)")),
        onOff(5, QStringLiteral("Limit pins invert ($5)")),
        onOff(6, QStringLiteral("Probe pin invert ($6)")),
    };
    const QString axes = QStringLiteral("XYZA");
    for (int k = 0; k < 4; ++k) {
        const QString a = axes.at(k);
        const auto title = [&](const char* text) { return a + QLatin1Char(' ') + QString::fromLatin1(text); };
        const auto n = [&](int base) { return QString::number(base + k); };
        rows << onOff(bitKey(2, k), title("Step pin invert ($2)"))
             << onOff(bitKey(3, k), title("Direction pin invert ($3)"))
             << onOff(bitKey(23, k), title("Homing direction invert ($23)"))
             << decimal(100 + k, title("Steps per mm ($%1)").arg(n(100)), 10000, 3)
             << decimal(110 + k, title("Max rate (mm/min) ($%1)").arg(n(110)), 100000, 3)
             << decimal(120 + k, title("Acceleration (mm/sec^2) ($%1)").arg(n(120)), 100000, 3)
             << decimal(130 + k, title("Max travel (mm) ($%1)").arg(n(130)), 100000, 3)
             << decimal(140 + k, title("driver current (amps) ($%1)").arg(n(140)), 5, 3);
    }
    return rows;
}

QList<MachineSettingRow> marlinSettingRows()
{
    const auto row = [](int key, const char* title, double maximum) {
        return decimal(key, QString::fromUtf8(title), maximum, 3);
    };
    QList<MachineSettingRow> rows = {header(0, QStringLiteral("General config")),
                                     MachineSettingRow(1, QStringLiteral("Marlin Unit Type"), MachineSettingRow::ReadOnlyText),
                                     header(0, QStringLiteral("Homing and Limits"))};
    const char* const axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        const QByteArray a = axes[axis];
        rows << row(256 + 16 * axis, a + " Steps per <unit>", 10000)
             << row(257 + 16 * axis, a + " Max feedrate (<unit>/sec)", 100000)
             << row(258 + 16 * axis, a + " Max Acceleration (<unit>/sec^2)", 100000)
             << row(368 + axis, a + " Home Offset", 100000);
    }
    rows << row(304, "Tool starting acceleration (<unit>/s^2)", 10000)
         << row(305, "Travel starting acceleration (<unit>/s^2)", 10000)
         << header(0, QStringLiteral("Advanced Settings")) << row(336, "Minimum segment time (µs)", 1000000)
         << row(337, "Minimum tool feedrate (<unit>/s)", 10000) << row(338, "Minimum travel feedrate (<unit>/s)", 10000)
         << row(339, "Junction deviation", 10000) << row(340, "X jerk", 10000) << row(341, "Y jerk", 10000)
         << row(342, "Z jerk", 10000);
    return rows;
}

QMap<int, QVariant> grblSettingValues(const QMap<int, float>& table)
{
    static const QSet<int> wholeNumbers = {0, 1, 26};
    static const QSet<int> flags = {4, 5, 6, 13, 20, 21, 22, 32};
    static const QSet<int> decimals = [] {
        QSet<int> keys = {11, 12, 24, 25, 27, 30, 31, 33, 34, 35, 36};
        for (const int base : {100, 110, 120, 130, 140})
            for (int k = 0; k < 4; ++k)
                keys.insert(base + k);
        return keys;
    }();
    QMap<int, QVariant> values;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const int n = it.key();
        const float value = it.value();
        if (wholeNumbers.contains(n)) {
            values.insert(n, wholeSettingValue(value));
        } else if (n == 2 || n == 3 || n == 23 || n == 10) {
            const int mask = wholeSettingValue(value);
            values.insert(n, mask);
            for (int bit = 0; bit < (n == 10 ? 2 : 4); ++bit)
                values.insert(bitKey(n, bit), (mask & (1 << bit)) != 0);
        } else if (flags.contains(n)) {
            values.insert(n, value != 0.0f);
        } else if (decimals.contains(n)) {
            values.insert(n, double(value));
        }
    }
    return values;
}

QList<QByteArray> grblSettingLines(const QMap<int, QVariant>& changed)
{
    QMap<int, QVariant> output;
    QMap<int, int> masks;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        const int key = it.key();
        if (key < kBitKeyFactor) {
            if (key == 2 || key == 3 || key == 10 || key == 23)
                masks.insert(key, it.value().toInt());
            else
                output.insert(key, it.value());
        }
    }
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        const int setting = it.key() / kBitKeyFactor;
        if (it.key() < kBitKeyFactor || !std::count(std::begin(kBitSettings), std::end(kBitSettings), setting))
            continue;
        const int bit = 1 << (it.key() & 15);
        int& mask = masks[setting];
        mask = it.value().toBool() ? (mask | bit) : (mask & ~bit);
    }
    for (auto it = masks.constBegin(); it != masks.constEnd(); ++it)
        output.insert(it.key(), it.value());

    QList<QByteArray> lines;
    for (auto it = output.constBegin(); it != output.constEnd(); ++it) {
        QByteArray line;
        switch (it.value().typeId()) {
        case QMetaType::Bool:
            line = QString::asprintf("$%d=%d\n", it.key(), it.value().toBool() ? 1 : 0).toLatin1();
            break;
        case QMetaType::Int:
            line = QString::asprintf("$%d=%d\n", it.key(), it.value().toInt()).toLatin1();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            line = QString::asprintf("$%d=%f\n", it.key(), double(it.value().toFloat())).toLatin1();
            break;
        default:
            continue; // no text for other types
        }
        if (it.key() == 22)
            lines.prepend(line); // homing on before the settings that depend on it
        else
            lines.append(line);
    }
    return lines;
}

QMap<int, QVariant> marlinSettingValues(const QByteArray& listing)
{
    QMap<int, QVariant> values;
    values.insert(1, QStringLiteral("unknown"));
    for (const QByteArray& rawLine : listing.split('\n')) {
        if (rawLine.contains("G21"))
            values.insert(1, QStringLiteral("mm"));
        if (rawLine.contains("G20"))
            values.insert(1, QStringLiteral("inch"));
        const qsizetype comment = rawLine.indexOf(';');
        const QByteArray line = (comment >= 0 ? rawLine.left(comment) : rawLine).trimmed();
        if (line.isEmpty())
            continue;
        QMap<char, QByteArray> words;
        for (const QByteArray& word : line.split(' ')) {
            if (!word.isEmpty() && std::isalpha(static_cast<unsigned char>(word.at(0))))
                words.insert(word.at(0), word.mid(1));
        }
        const int code = words.value('M').toInt();
        for (const MarlinCommand& command : marlinCommands()) {
            if (command.code != code)
                continue;
            for (const MarlinWord& word : command.words) {
                if (words.contains(word.letter))
                    values.insert(word.key, double(words.value(word.letter).toFloat()));
            }
        }
    }
    return values;
}

QList<QByteArray> marlinSettingLines(const QMap<int, QVariant>& changed,
                                     const std::function<void(float, QByteArray&)>& number)
{
    QList<QByteArray> lines;
    for (const MarlinCommand& command : marlinCommands()) {
        QByteArray words;
        for (const MarlinWord& word : command.words) {
            if (!changed.contains(word.key))
                continue;
            words += ' ';
            words += word.letter;
            number(changed.value(word.key).toFloat(), words);
        }
        if (!words.isEmpty())
            lines << "M" + QByteArray::number(command.code) + words + '\n';
    }
    lines << QByteArrayLiteral("M500\n");
    return lines;
}

bool grblTravelMismatch(float travelX, float travelY, float width, float height, bool swapXY)
{
    const float x = std::round(travelX), y = std::round(travelY);
    const float w = std::round(width), h = std::round(height);
    return swapXY ? (x < h || y < w) : (x < w || y < h);
}

bool grblMotionParams(const QMap<int, QVariant>& values, MotionSimSettings& params)
{
    if (!values.contains(110) || !values.contains(111))
        return false;
    // Rates are mm/min in the controller, mm/s in the model.
    params.maxSpeed.x = values.value(110).toFloat() / 60.0f;
    params.maxSpeed.y = values.value(111).toFloat() / 60.0f;
    params.rapidSpeed = (params.maxSpeed.x + params.maxSpeed.y) / 2.0f;
    params.maxSpeed.z = values.contains(112) ? values.value(112).toFloat() / 60.0f : params.maxSpeed.y;
    if (!values.contains(120) || !values.contains(121))
        return false;
    params.maxAccel.x = params.scanAccel.x = values.value(120).toFloat();
    params.maxAccel.y = params.scanAccel.y = values.value(121).toFloat();
    params.maxAccel.z = params.scanAccel.z = values.contains(122) ? values.value(122).toFloat() : params.maxAccel.y;
    return true;
}
