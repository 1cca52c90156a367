#include "laser/gcode/CustomGCodeScript.h"

#include "base/DisplayUnits.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/GCodeCommentText.h"
#include "laser/gcode/CustomGCodeVariables.h"

#include <QDebug>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
using Vars = CustomGCodeVariables;

// How each variable is printed.
enum class PrintRule { Length, Speed, Power, Plain, Percent, Minutes };

constexpr PrintRule kPrintRules[Vars::Count] = {
    PrintRule::Length, PrintRule::Length, PrintRule::Length, PrintRule::Length,  // x y z rotary
    PrintRule::Length, PrintRule::Length, PrintRule::Length,                     // probes
    PrintRule::Speed,  PrintRule::Power,  PrintRule::Plain,  PrintRule::Plain,   // speed power dwell tool
    PrintRule::Plain,  PrintRule::Plain,                                         // distance and motion mode
    PrintRule::Plain,  PrintRule::Plain,  PrintRule::Length,                     // freq qpulse rot_diameter
    PrintRule::Percent, PrintRule::Minutes,
};

const QHash<QString, int>& variableNameTable()
{
    static const QHash<QString, int> table{
        {QStringLiteral("x"), Vars::X},
        {QStringLiteral("y"), Vars::Y},
        {QStringLiteral("z"), Vars::Z},
        {QStringLiteral("r"), Vars::Rotary},
        {QStringLiteral("a"), Vars::Rotary},
        {QStringLiteral("u"), Vars::Rotary},
        {QStringLiteral("rot"), Vars::Rotary},
        {QStringLiteral("rotation"), Vars::Rotary},
        {QStringLiteral("x_probe"), Vars::XProbe},
        {QStringLiteral("y_probe"), Vars::YProbe},
        {QStringLiteral("z_probe"), Vars::ZProbe},
        {QStringLiteral("s"), Vars::Speed},
        {QStringLiteral("speed"), Vars::Speed},
        {QStringLiteral("feed"), Vars::Speed},
        {QStringLiteral("feedrate"), Vars::Speed},
        {QStringLiteral("p"), Vars::Power},
        {QStringLiteral("power"), Vars::Power},
        {QStringLiteral("dwell"), Vars::Dwell},
        {QStringLiteral("tool"), Vars::Tool},
        {QStringLiteral("freq"), Vars::Frequency},
        {QStringLiteral("qpulse"), Vars::PulseWidth},
        {QStringLiteral("rot_diameter"), Vars::RotaryDiameter},
        {QStringLiteral("progress_pcnt"), Vars::ProgressPercent},
        {QStringLiteral("remaining_minutes"), Vars::RemainingMinutes},
    };
    return table;
}

// 2^63: the first magnitude whose whole part no longer fits 64 bits.
constexpr float kWholeLimit = 9223372036854775808.0f;

bool appendNumber(QByteArray& out, float value, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) >= kWholeLimit)
        return false;
    decimals = std::clamp(decimals, 0, 9);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const qint64 whole = static_cast<qint64>(value); // toward zero
    // The difference in single precision, as the value was given: 2.0005f
    // lies just below the half and prints 2.
    const float difference = std::fabs(value - static_cast<float>(whole));
    qint64 fraction = static_cast<qint64>(std::round(static_cast<double>(difference) * static_cast<double>(scale)));
    quint64 magnitude = whole < 0 ? quint64(-whole) : quint64(whole);
    if (fraction >= scale) {
        fraction = 0;
        ++magnitude;
    }
    char digits[24];
    if (value < 0.0f)
        out += '-';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (decimals > 0 && fraction != 0) {
        char padded[10];
        for (int i = decimals - 1; i >= 0; --i) {
            padded[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        int length = decimals;
        while (padded[length - 1] == '0')
            --length;
        out += '.';
        out.append(padded, length);
    }
    return true;
}

// Appends literal with every "%1" replaced by value.
void appendLiteral(QByteArray& out, const QByteArray& literal, const QByteArray& value)
{
    qsizetype from = 0;
    for (qsizetype at = literal.indexOf("%1"); at >= 0; at = literal.indexOf("%1", from)) {
        out.append(literal.constData() + from, at - from);
        out += value;
        from = at + 2;
    }
    out.append(literal.constData() + from, literal.size() - from);
}

QByteArray latin1Char(QChar c)
{
    return c.unicode() > 0 && c.unicode() <= 0xFF ? QByteArray(1, char(c.unicode())) : QByteArray();
}
} // namespace

CustomGCodeScript::CustomGCodeScript()
{
    resetSyntax();
}

void CustomGCodeScript::setSyntax(QChar open, QChar close, bool suppress)
{
    commentOpen = latin1Char(open);
    commentClose = latin1Char(close);
    suppressComments = suppress;
    resetSyntax();
}

void CustomGCodeScript::readEscapeCharacters(const QJsonObject& deviceSettings)
{
    const QJsonValue setting = deviceSettings.value(QStringLiteral("EscapeChar"));
    if (!setting.isString())
        return;
    escapeChars.clear();
    for (QChar c : setting.toString())
        escapeChars += latin1Char(c);
}

void CustomGCodeScript::resetSyntax()
{
    suppressPositions = false;
    coordDecimals = 3;
    powerDecimalCount = 1;
    variableIndices = variableNameTable();
    modalCodes = {{"G90", CustomGCodeToken::ModalG90},
                  {"G91", CustomGCodeToken::ModalG91},
                  {"G0", CustomGCodeToken::ModalG0},
                  {"G1", CustomGCodeToken::ModalG1}};
    allBlocksValid = false;
    closers.fill(0);
    for (const char* pair : {"()", "[]", "{}", "**", "``", "||"})
        closers[static_cast<unsigned char>(pair[0])] = pair[1];
    if (!commentOpen.isEmpty() && !commentClose.isEmpty())
        closers[static_cast<unsigned char>(commentOpen[0])] = commentClose[0];
    openers.clear();
    for (int c = 0; c < 256; ++c) {
        if (closers[c])
            openers += char(c);
    }
}

void CustomGCodeScript::setBlocks(const QMap<QString, QString>& defaults, const QMap<QString, QString>& user)
{
    blockTable.clear();
    errorTable.clear();
    allBlocksValid = true;
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        const auto userText = user.constFind(it.key());
        CustomGCodeBlock block = parseBlock(userText != user.cend() ? *userText : it.value(), it.key());
        if (block.ok) {
            block.defaultText = it.value().toLatin1();
        } else {
            allBlocksValid = false;
            errorTable.insert(it.key(), block.error);
        }
        blockTable.insert(it.key(), block);
    }
}

bool CustomGCodeScript::copyBlock(const QString& name, CustomGCodeBlock& block) const
{
    const auto it = blockTable.constFind(name);
    if (it == blockTable.cend())
        return false;
    block = *it;
    return true;
}

const CustomGCodeBlock* CustomGCodeScript::expandedBlock(const QString& name) const
{
    const auto it = blockTable.constFind(name);
    if (it == blockTable.cend())
        return nullptr;
    const CustomGCodeBlock* block = &*it;
    if (block->ok && block->tokens.isEmpty()) {
        static const QMap<QString, QString> fallbacks = customGCodeBlockFallbacks();
        const auto fallback = blockTable.constFind(fallbacks.value(name));
        if (fallback != blockTable.cend())
            block = &*fallback;
    }
    return block;
}

bool CustomGCodeScript::expandBlock(const QString& name, QByteArray& output, CustomGCodeVariables& variables,
                                    bool force)
{
    const CustomGCodeBlock* block = expandedBlock(name);
    return block && emitBlock(*block, output, variables, force);
}

bool CustomGCodeScript::printsVariable(const QString& name, int index) const
{
    const CustomGCodeBlock* block = expandedBlock(name);
    return block && block->ok
        && std::any_of(block->tokens.cbegin(), block->tokens.cend(), [index](const CustomGCodeToken& token) {
               return token.hasVariable && token.variableIndex == index;
           });
}

bool CustomGCodeScript::emitBlock(const CustomGCodeBlock& block, QByteArray& output, CustomGCodeVariables& variables,
                                  bool force)
{
    if (!block.ok) {
        qDebug().noquote() << block.error;
        return false;
    }
    if (!valuesPrintable(block, variables))
        return false;
    QByteArray buffer;
    if (machineIsRelative != wantRelative)
        restoreModalState(wantRelative ? RestoreRelative : RestoreAbsolute, buffer, variables);
    const QList<int> dropped = force ? QList<int>() : droppedLineGroups(block, variables);
    for (const CustomGCodeToken& token : block.tokens) {
        if (dropped.contains(token.lineGroup) || (token.comment && suppressComments))
            continue;
        appendToken(token, buffer, variables, force);
    }
    if (needsLineFeed(buffer))
        buffer += '\n';
    output += buffer;
    return true;
}

bool CustomGCodeScript::positionSuppressedAt(int index) const
{
    return suppressPositions && index <= CustomGCodeVariables::LastPosition;
}

// The line groups with starred variables none of which changed.
QList<int> CustomGCodeScript::droppedLineGroups(const CustomGCodeBlock& block,
                                                const CustomGCodeVariables& variables) const
{
    QList<int> starred;
    QList<int> changed;
    for (const CustomGCodeToken& token : block.tokens) {
        if (!token.starred || !token.hasVariable)
            continue;
        const CustomGCodeVariables::Entry& e = variables.entry(token.variableIndex);
        const bool hasChanged = e.oneShotSet
            || (e.valueSet && !positionSuppressedAt(token.variableIndex)
                && (!e.lastEmittedSet || e.value != e.lastEmitted));
        if (!starred.contains(token.lineGroup))
            starred.append(token.lineGroup);
        if (hasChanged && !changed.contains(token.lineGroup))
            changed.append(token.lineGroup);
    }
    starred.removeIf([&changed](int group) { return changed.contains(group); });
    return starred;
}

// Whether every value the block may print can be written as a number; a
// NaN, an infinity or a value past 64 bits fails the whole expansion before
// anything changes.
bool CustomGCodeScript::valuesPrintable(const CustomGCodeBlock& block, const CustomGCodeVariables& variables) const
{
    for (const CustomGCodeToken& token : block.tokens) {
        if (!token.hasVariable)
            continue;
        const CustomGCodeVariables::Entry& e = variables.entry(token.variableIndex);
        const bool valueUsed = e.valueSet && !positionSuppressedAt(token.variableIndex);
        if ((e.oneShotSet && !printed(token.variableIndex, e.oneShot))
            || (valueUsed && !printed(token.variableIndex, e.value))) {
            qWarning().noquote() << QStringLiteral("Cannot write {%1}: its value is not a finite number")
                                        .arg(token.variableName);
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> CustomGCodeScript::printed(int index, float value) const
{
    const DisplayUnits& units = designUnits();
    switch (kPrintRules[index]) {
    case PrintRule::Length:
        return formatNumber(value * units.distanceFactor, coordDecimals);
    case PrintRule::Speed: {
        const float perMinute = value * 60.0f;
        const bool inchesWithMetricSpeed = units.mode == 4 || units.mode == 5;
        return formatNumber(inchesWithMetricSpeed ? perMinute / 25.4f : perMinute * units.distanceFactor,
                            coordDecimals - 1);
    }
    case PrintRule::Power:
        return formatNumber(value, powerDecimalCount);
    case PrintRule::Plain:
        return formatNumber(value, coordDecimals);
    case PrintRule::Percent:
        return formatNumber(std::clamp(value, 0.0f, 100.0f), 0);
    case PrintRule::Minutes:
        return formatNumber(value, 2);
    }
    return std::nullopt;
}

void CustomGCodeScript::appendToken(const CustomGCodeToken& token, QByteArray& buffer,
                                    CustomGCodeVariables& variables, bool force)
{
    if (token.mode) {
        const bool relative = variables.isRelativeMode();
        const CustomGCodeVariables::Entry& mode = variables.entry(CustomGCodeVariables::DistanceMode);
        if (!force && token.modeKind == CustomGCodeToken::Relative && relative)
            return;
        if (!force && token.modeKind == CustomGCodeToken::Absolute && mode.valueSet && mode.value == 1.0f)
            return;
        const bool writeRelative = token.modeKind == CustomGCodeToken::Relative
            || (token.modeKind == CustomGCodeToken::Restore && relative);
        appendLiteral(buffer, token.literal, writeRelative ? QByteArrayLiteral("G91") : QByteArrayLiteral("G90"));
        return;
    }
    if (token.hasVariable) {
        appendVariable(token, buffer, variables, force);
        return;
    }
    const bool motion = token.modalCode == CustomGCodeToken::ModalG0 || token.modalCode == CustomGCodeToken::ModalG1;
    if (motion) {
        const float wanted = token.modalCode == CustomGCodeToken::ModalG1 ? 1.0f : 0.0f;
        const CustomGCodeVariables::Entry& current = variables.entry(CustomGCodeVariables::MotionMode);
        if (!force && !variables.verbose && variables.motionModeKnown && current.valueSet && current.value == wanted)
            return;
        token.modalCode == CustomGCodeToken::ModalG1 ? variables.setCutMotion() : variables.setRapidMotion();
        variables.motionModeKnown = true;
    } else if (token.modalCode == CustomGCodeToken::ModalG90) {
        machineIsRelative = false;
    } else if (token.modalCode == CustomGCodeToken::ModalG91) {
        machineIsRelative = true;
    }
    buffer += token.literal;
}

bool CustomGCodeScript::appendVariable(const CustomGCodeToken& token, QByteArray& buffer,
                                       CustomGCodeVariables& variables, bool force)
{
    const int index = token.variableIndex;
    CustomGCodeVariables::Entry& e = variables.entry(index);
    const bool suppressed = positionSuppressedAt(index);
    bool forced = false;
    float value = 0.0f;
    if (e.oneShotSet) {
        value = e.oneShot;
        e.oneShotSet = false;
        forced = true;
    } else if (e.valueSet && !suppressed) {
        value = e.value;
    }
    bool written = force || forced;
    if (!written && !suppressed && e.valueSet)
        written = !token.optional || !e.lastEmittedSet || value != e.lastEmitted;
    if (!e.armed) {
        e.armed = true;
        written = false;
    }
    if (!written)
        return false;
    if (index == CustomGCodeVariables::ProgressPercent)
        value = std::clamp(value, 0.0f, 100.0f);
    const std::optional<QByteArray> text = printed(index, value);
    if (!text) // checked beforehand; a forced 0 always prints
        return false;
    appendLiteral(buffer, token.literal, *text);
    variables.setLastEmitted(index, value);
    return true;
}

bool CustomGCodeScript::needsLineFeed(const QByteArray& buffer) const
{
    if (buffer.isEmpty() || buffer.endsWith('\n'))
        return false;
    const bool grbl = dialectNumber == GCodeDialect::Grbl || dialectNumber == GCodeDialect::GrblM3;
    return !(grbl && ControllerTextRule(RealtimeFamily::Grbl).actsOn(static_cast<unsigned char>(buffer.front())));
}

bool CustomGCodeScript::restoreModalState(int kind, QByteArray& output, CustomGCodeVariables& variables)
{
    QByteArray text;
    switch (kind) {
    case RestoreAbsolute:
    case RestoreRelative: {
        const bool relative = kind == RestoreRelative;
        text = relative ? QByteArrayLiteral("G91") : QByteArrayLiteral("G90");
        text += commentLine(relative ? QStringLiteral("Restore relative mode") : QStringLiteral("Restore absolute mode"));
        machineIsRelative = wantRelative = relative;
        variables.set(CustomGCodeVariables::DistanceMode, relative ? 0.0f : 1.0f);
        break;
    }
    case RestoreMetric:
    case RestoreImperial: {
        if (dialectNumber == GCodeDialect::Uccnc)
            return true;
        const bool metric = kind == RestoreMetric;
        const auto block = blockTable.constFind(metric ? QStringLiteral("metric_modal") : QStringLiteral("imperial_modal"));
        if (block != blockTable.cend())
            text = block->source;
        text += commentLine(metric ? QStringLiteral("Restore metric mode") : QStringLiteral("Restore imperial mode"));
        coordDecimals = metric ? 3 : 4;
        break;
    }
    case RestoreRapid:
        text = "G0";
        variables.setRapidMotion();
        break;
    case RestoreFeed:
        text = "G1";
        variables.setCutMotion();
        break;
    default:
        return false;
    }
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += kind == RestoreRapid || kind == RestoreFeed ? ' ' : '\n';
    output += text;
    return true;
}

GCodeCommentSyntax CustomGCodeScript::commentSyntax() const
{
    GCodeCommentSyntax syntax;
    syntax.open = commentOpen.isEmpty() ? QChar() : QChar::fromLatin1(commentOpen[0]);
    syntax.close = commentClose.isEmpty() ? QChar() : QChar::fromLatin1(commentClose[0]);
    syntax.realtime = customGCodeDialectRealtime(dialectNumber);
    return syntax;
}

QByteArray CustomGCodeScript::wrappedComment(const QByteArray& text) const
{
    if (suppressComments || commentOpen.isEmpty())
        return {};
    return commentOpen + text + commentClose + '\n';
}

QByteArray CustomGCodeScript::commentLineBytes(const QByteArray& text) const
{
    return wrappedComment(gcodeCommentText(QString::fromLatin1(text), commentSyntax()).toLatin1());
}

QByteArray CustomGCodeScript::commentLine(const QString& text) const
{
    return wrappedComment(gcodeCommentText(text, commentSyntax()).toUtf8());
}

std::optional<QByteArray> CustomGCodeScript::formatNumber(float value, int decimals)
{
    QByteArray text;
    if (!appendNumber(text, value, decimals))
        return std::nullopt;
    return text;
}
