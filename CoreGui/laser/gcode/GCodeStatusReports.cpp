#include "laser/gcode/GCodeStatusReports.h"

#include <algorithm>

namespace {
constexpr float kMmPerInch = 25.4f;

bool startsWithNoCase(const QByteArray& text, const char* prefix)
{
    const QByteArray p(prefix);
    return text.size() >= p.size() && text.left(p.size()).compare(p, Qt::CaseInsensitive) == 0;
}

QByteArray cleanValue(QByteArray value)
{
    if (value.startsWith(','))
        value.remove(0, 1);
    if (value.endsWith('>'))
        value.chop(1);
    return value;
}

std::optional<float> readFloat(const QByteArray& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok ? std::optional<float>(value) : std::nullopt;
}

QList<QByteArray> blankTokens(const QByteArray& line)
{
    QList<QByteArray> tokens = line.split(' ');
    tokens.removeAll(QByteArray());
    return tokens;
}

// Sets X and Y of position from controller values with the mapping applied.
void setMappedXY(ToolPosition& position, std::optional<float> x, std::optional<float> y, ReportAxisMapping mapping)
{
    const int xAxis = mapping.swap ? ToolPosition::Y : ToolPosition::X;
    const int yAxis = mapping.swap ? ToolPosition::X : ToolPosition::Y;
    if (x)
        position.set(xAxis, *x * mapping.sign);
    if (y)
        position.set(yAxis, *y * mapping.sign);
}

void combine(const ReportedAxes& a, const ReportedAxes& b, float sign, ReportedAxes& out)
{
    for (int i = 0; i < 4; ++i)
        out.values[i] = a.values[i] + sign * b.values[i];
    out.count = std::min(a.count, b.count);
}
} // namespace

bool readAxisValueList(const QByteArray& list, ReportedAxes& axes)
{
    const QList<QByteArray> parts = list.split(',');
    if (parts.size() < 2)
        return false;
    const int count = int(std::min<qsizetype>(parts.size(), 4));
    for (int i = 0; i < count; ++i) {
        const std::optional<float> value = readFloat(cleanValue(parts.at(i)));
        if (!value)
            return false;
        axes.values[i] = *value;
    }
    axes.count = count;
    return true;
}

QList<QByteArray> statusReportFields(const QByteArray& line)
{
    QByteArray text = line;
    if (text.startsWith('<'))
        text.remove(0, 1);
    if (text.endsWith('>'))
        text.chop(1);
    if (text.contains('|'))
        return text.split('|');
    const QByteArray lower = text.toLower();
    qsizetype start = lower.indexOf("mpos:");
    if (start < 0)
        start = lower.indexOf("wpos:");
    if (start < 0)
        return {};
    return {text.mid(start)};
}

std::optional<int> grblStateNumber(const QByteArray& field)
{
    static const std::pair<const char*, int> names[] = {{"Alarm", 6}, {"Check", 7}, {"Hold", 3}, {"Home", 5},
                                                        {"Idle", 1},  {"Jog", 4},   {"Run", 2},  {"Sleep", 8}};
    for (const auto& [name, number] : names) {
        if (startsWithNoCase(field, name))
            return number;
    }
    return std::nullopt;
}

GrblReportResult parseGrblStatusReport(const QByteArray& line, GrblPositionRecords& records, bool reportsInches)
{
    GrblReportResult result;
    const QList<QByteArray> fields = statusReportFields(line);
    if (fields.isEmpty())
        return result;
    result.state = grblStateNumber(fields.first());
    for (const QByteArray& field : fields) {
        ReportedAxes* target = nullptr;
        bool* flag = nullptr;
        if (startsWithNoCase(field, "mpos:")) {
            target = &records.machine;
            flag = &result.machine;
        } else if (startsWithNoCase(field, "wpos:")) {
            target = &records.work;
            flag = &result.work;
        } else if (startsWithNoCase(field, "WCO:")) {
            target = &records.workOffset;
            flag = &result.workOffset;
        } else {
            continue; // buffer state, feed and speed, overrides, pins
        }
        if (!readAxisValueList(field.mid(field.indexOf(':') + 1), *target))
            continue;
        *flag = true;
        if (reportsInches) {
            for (float& value : target->values)
                value *= kMmPerInch;
        }
        if (target == &records.workOffset)
            records.workOffsetKnown = true;
    }
    // GRBL reports one of the two positions and the offset now and then; the
    // other position follows from them. Its offset already holds the tool
    // length on Z, so the derivations need no tool-length term.
    if (records.workOffsetKnown && result.machine && !result.work) {
        combine(records.machine, records.workOffset, -1.0f, records.work);
        result.work = true;
    } else if (records.workOffsetKnown && result.work && !result.machine) {
        combine(records.work, records.workOffset, 1.0f, records.machine);
        result.machine = true;
    } else if (!records.workOffsetKnown && result.machine && result.work) {
        combine(records.machine, records.work, -1.0f, records.workOffset);
        records.workOffsetKnown = true;
        result.workOffset = true;
    }
    return result;
}

ToolPosition mappedPosition(const ReportedAxes& axes, ReportAxisMapping mapping)
{
    ToolPosition position;
    setMappedXY(position, axes.count > 0 ? std::optional<float>(axes.values[0]) : std::nullopt,
                axes.count > 1 ? std::optional<float>(axes.values[1]) : std::nullopt, mapping);
    for (int axis = ToolPosition::Z; axis < axes.count; ++axis)
        position.set(axis, axes.values[axis]);
    return position;
}

std::optional<ToolPosition> parseMarlinPosition(const QByteArray& line, ReportAxisMapping mapping)
{
    if (!line.startsWith("X:"))
        return std::nullopt;
    std::optional<float> x, y;
    ToolPosition position;
    for (const QByteArray& token : blankTokens(line)) {
        if (token.compare("COUNT", Qt::CaseInsensitive) == 0)
            break;
        const char letter = token.at(0);
        if (letter != 'X' && letter != 'Y' && letter != 'Z' && letter != 'A')
            continue; // the extruder and anything else
        const std::optional<float> value = readFloat(token.mid(2));
        if (!value)
            continue;
        if (letter == 'X')
            x = value;
        else if (letter == 'Y')
            y = value;
        else
            position.set(letter == 'Z' ? ToolPosition::Z : ToolPosition::A, *value);
    }
    setMappedXY(position, x, y, mapping);
    return position;
}

std::optional<RepRapPosition> parseRepRapPosition(const QByteArray& line, ReportAxisMapping mapping)
{
    if (!line.startsWith("X:"))
        return std::nullopt;
    enum Section { User, Count, Machine, End } section = User;
    std::optional<float> userX, userY, machineX, machineY;
    RepRapPosition result;
    ToolPosition machine;
    int machinePlace = 0;
    for (const QByteArray& token : blankTokens(line)) {
        if (token == "Bed") {
            section = End;
        } else if (section == User && token == "Count") {
            section = Count;
        } else if ((section == User || section == Count) && token == "Machine") {
            section = Machine;
        } else if (section == User && token.size() > 2 && token.at(1) == ':') {
            const std::optional<float> value = readFloat(token.mid(2));
            if (!value)
                continue;
            switch (token.at(0)) {
            case 'X': userX = value; break;
            case 'Y': userY = value; break;
            case 'Z': result.work.set(ToolPosition::Z, *value); break;
            case 'E': result.work.set(ToolPosition::A, *value); break;
            default: break;
            }
        } else if (section == Machine && machinePlace < 4) {
            const std::optional<float> value = readFloat(token);
            const int place = machinePlace++;
            if (!value)
                continue;
            if (place == 0)
                machineX = value;
            else if (place == 1)
                machineY = value;
            else
                machine.set(place, *value);
        }
    }
    setMappedXY(result.work, userX, userY, mapping);
    if (machinePlace >= 3) {
        setMappedXY(machine, machineX, machineY, mapping);
        result.machine = machine;
    }
    return result;
}

QList<std::pair<int, ToolPosition>> parseSmoothieStatusReport(const QByteArray& line, ReportAxisMapping mapping)
{
    QList<std::pair<int, ToolPosition>> published;
    // One record serves every field of the report, as the board's reports
    // list the machine position first and the work position after it.
    ToolPosition position;
    for (const QByteArray& field : statusReportFields(line)) {
        int frame = 0;
        if (startsWithNoCase(field, "mpos:"))
            frame = OriginMachine;
        else if (startsWithNoCase(field, "wpos:"))
            frame = OriginWork;
        else
            continue;
        const QList<QByteArray> parts = field.mid(5).split(',');
        if (parts.size() < 2)
            break;
        std::optional<float> values[4];
        for (int i = 0; i < 4 && i < parts.size(); ++i)
            values[i] = readFloat(cleanValue(parts.at(i)));
        setMappedXY(position, values[0], values[1], mapping);
        if (values[2])
            position.set(ToolPosition::Z, *values[2]);
        if (values[3])
            position.set(ToolPosition::A, *values[3]);
        published.append({frame, position});
    }
    return published;
}

std::optional<ToolPosition> parseProbeReport(const QByteArray& line)
{
    if (!line.startsWith("[PRB:"))
        return std::nullopt;
    QByteArray text = line.mid(5);
    if (text.endsWith(']'))
        text.chop(1);
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    ReportedAxes axes;
    bool ok = false;
    const int flag = text.mid(colon + 1).toInt(&ok);
    if (!readAxisValueList(text.left(colon), axes) || !ok || flag <= 0)
        return std::nullopt;
    return ToolPosition(axes.values[0], axes.values[1], axes.values[2]);
}

std::optional<float> parseToolLengthReport(const QByteArray& line)
{
    if (!line.startsWith("[TLO:"))
        return std::nullopt;
    QByteArray text = line.mid(5);
    if (text.endsWith(']'))
        text.chop(1);
    return readFloat(text);
}
