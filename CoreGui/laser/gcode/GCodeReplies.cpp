#include "laser/gcode/GCodeReplies.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits at the start of text (no sign), or nothing when none.
std::optional<int> leadingNumber(const QByteArray& text)
{
    qsizetype end = 0;
    while (end < text.size() && isDigit(text.at(end)))
        ++end;
    if (end == 0)
        return std::nullopt;
    bool ok = false;
    const int value = text.left(std::min<qsizetype>(end, 9)).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

bool isAcknowledgement(const QByteArray& line)
{
    return line.startsWith("ok") || line.startsWith("er") || line.startsWith("AL");
}

bool isResponseLine(const QByteArray& line, bool m100Device)
{
    if (isAcknowledgement(line))
        return true;
    if (m100Device && line.size() >= 2 && line.at(0) == 'M' && isDigit(line.at(1)))
        return true;
    return isGrblWelcome(line);
}

bool isGrblWelcome(const QByteArray& line)
{
    // Grbl and Grbl_ESP32 "Grbl 1.1h ['$' for help]", grblHAL "GrblHAL 1.1f
    // ['$' or '$HELP' for help]", FluidNC "Grbl 3.7 [FluidNC v3.7.8 (wifi) '$'
    // for help]": the name, a version, and a bracketed help hint at the end.
    // A line that merely names Grbl ("Grbl is ready [type '$' for help]")
    // has no version: no greeting.
    const qsizetype name = line.indexOf(' ');
    if (name < 0 || (line.left(name) != "Grbl" && line.left(name) != "GrblHAL"))
        return false;
    const qsizetype hint = line.indexOf(" [", name);
    if (hint < 0 || !line.endsWith(" for help]"))
        return false;
    const QByteArray version = line.mid(name + 1, hint - name - 1);
    static const QRegularExpression versionForm(QStringLiteral("^[0-9]+\\.[0-9]+[0-9A-Za-z.]*$"));
    return versionForm.match(QLatin1String(version)).hasMatch();
}

void stripReplyPrefix(QByteArray& line)
{
    if (!line.startsWith('{'))
        return;
    const qsizetype close = line.indexOf('}', 1);
    if (close > 0)
        line.remove(0, close + 1);
}

std::optional<std::pair<int, QByteArray>> settingLineText(const QByteArray& line)
{
    if (!line.startsWith('$') || !line.contains('='))
        return std::nullopt;
    const QList<QByteArray> parts = line.mid(1).split('=');
    if (parts.size() != 2)
        return std::nullopt;
    QByteArray value = parts.at(1);
    const qsizetype comment = value.indexOf(" (");
    if (comment > 0)
        value.truncate(comment);
    // A number that does not read is setting 0, as the firmware tools take it.
    return std::make_pair(parts.at(0).trimmed().toInt(), value.trimmed());
}

std::optional<std::pair<int, float>> parseSettingLine(const QByteArray& line)
{
    const auto text = settingLineText(line);
    if (!text)
        return std::nullopt;
    // A part that does not read as a number stores 0, as the firmware tools do;
    // so does a value beyond the float range, which would read as infinite.
    bool ok = false;
    const float number = text->second.toFloat(&ok);
    return std::make_pair(text->first, ok && std::isfinite(number) ? number : 0.0f);
}

std::optional<int> parseOptBufferSize(const QByteArray& line)
{
    if (!line.startsWith("[OPT:"))
        return std::nullopt;
    const qsizetype first = line.indexOf(',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
    if (second < 0 || second + 1 >= line.size())
        return std::nullopt;
    const std::optional<int> size = leadingNumber(line.mid(second + 1));
    if (!size || *size < 2)
        return std::nullopt;
    return size;
}

int parseClusterSize(const QByteArray& line)
{
    const QByteArray prefix("[CLUSTER:");
    const int size = leadingNumber(line.mid(prefix.size())).value_or(1);
    return std::clamp(size, 1, 16);
}

bool g54OffsetNonZero(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    QByteArray fields = line.mid(colon + 1);
    if (fields.endsWith(']'))
        fields.chop(1);
    const QList<QByteArray> values = fields.split(',');
    for (int i = 0; i < 2 && i < values.size(); ++i) {
        if (std::fabs(values.at(i).trimmed().toDouble()) > 0.0001)
            return true;
    }
    return false;
}

bool isUnlockRequest(const QByteArray& line)
{
    return line == "[MSG:'$H'|'$X' to unlock]" || line == "['$H'|'$X' to unlock]" ||
           line == "ALARM:Abort during cycle" || line == "ALARM: Abort during cycle";
}

bool isPositionLossAlarm(const QByteArray& line)
{
    return line == "ALARM:1" || line == "ALARM:2" || line == "ALARM:3" || line == "ALARM:Abort during cycle" ||
           line == "ALARM: Abort during cycle";
}

QByteArray grblFirmwareName(const QByteArray& line)
{
    const qsizetype bracket = line.indexOf('[');
    return (bracket < 0 ? line : line.left(bracket)).trimmed();
}

bool grblSupportsVariablePower(const QByteArray& version)
{
    // Characters past the end count as absent and match nothing.
    const auto at = [&](qsizetype i) { return i < version.size() ? version.at(i) : '\0'; };
    if (!version.startsWith("1."))
        return at(0) > '1';
    const char minor = at(2);
    const char patch = at(3);
    return minor > '1' || (minor == '1' && (patch >= 'f' || patch == '.'));
}

std::optional<bool> detectJobUnits(const QByteArray& text, const QByteArray& metric, const QByteArray& imperial)
{
    if (metric.isEmpty() || imperial.isEmpty())
        return std::nullopt;
    const qsizetype n = std::min(metric.size(), imperial.size());
    const auto agrees = [&](qsizetype at, const QByteArray& command) {
        return text.at(at) == command.at(0) && text.mid(at + 1, n - 1) == command.mid(1, n - 1);
    };
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        const bool isMetric = agrees(at, metric);
        const bool isImperial = agrees(at, imperial);
        if (!isMetric && !isImperial)
            continue;
        if (at + n < text.size() && isDigit(text.at(at + n)))
            continue; // G210 is not G21
        return isImperial;
    }
    return std::nullopt;
}
