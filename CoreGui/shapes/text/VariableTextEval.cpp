#include "shapes/text/VariableTextEval.h"
#include "base/DisplayUnits.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "shapes/text/VariableText.h"

#include <QLocale>

namespace {
// Index of the quote that closes the section opened at open, or the size.
qsizetype closingQuote(const QString& s, qsizetype open)
{
    const qsizetype close = s.indexOf(u'\'', open + 1);
    return close < 0 ? s.size() : close;
}

// Outputs the quoted section opened at open without its quotes ("''" gives
// one quote); returns the index of its last character.
qsizetype appendQuoted(const QString& s, qsizetype open, QString& out)
{
    if (open + 1 < s.size() && s.at(open + 1) == u'\'') {
        out += u'\'';
        return open + 1;
    }
    const qsizetype close = closingQuote(s, open);
    out += s.mid(open + 1, close - open - 1);
    return close;
}

qsizetype digitRunEnd(const QString& s, qsizetype i)
{
    while (i < s.size() && s.at(i).isDigit())
        ++i;
    return i;
}

QString number6(double value)
{
    return QLocale().toString(value, 'g', 6);
}
} // namespace

QString evalDateTimeTemplate(const QString& pattern, const QDateTime& when)
{
    QString format;
    int weekYear = 0;
    const int week = when.date().weekNumber(&weekYear);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            const qsizetype close = closingQuote(pattern, i);
            format += pattern.mid(i, close - i + 1);
            i = close;
        } else if (c == u'W') {
            format += QStringLiteral("%1/%2").arg(weekYear).arg(week);
        } else if (c == u'w') {
            format += QString::number(week);
        } else {
            format += c;
        }
    }
    return when.toString(format);
}

QString evalMergeTemplate(const QString& pattern, int row, bool ignoreEmptyFields)
{
    const VariableText& data = variableText();
    QString out;
    bool percent = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%') {
            if (percent)
                out += u'%';
            percent = !percent;
            continue;
        }
        if (!c.isDigit() || !percent) {
            out += c;
            if (!c.isDigit())
                percent = false;
            continue;
        }
        const qsizetype end = digitRunEnd(pattern, i);
        bool ok = false;
        const int column = pattern.mid(i, end - i).toInt(&ok);
        i = end - 1;
        percent = false;
        if (!ok) {
            out += QStringLiteral("---");
            continue;
        }
        const QString field = data.field(row, column);
        if (field.isEmpty() && ignoreEmptyFields) {
            // A line that held only an empty field disappears.
            if (out.endsWith(u'\n'))
                out.chop(1);
            else if (end < pattern.size() && pattern.at(end) == u'\n')
                ++i;
            continue;
        }
        out += field;
    }
    return out;
}

QString evalSerialTemplate(const QString& pattern, int number)
{
    QString out;
    bool zero = false;
    bool written = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (zero)
                out += u'0';
            zero = false;
            i = appendQuoted(pattern, i, out);
        } else if (c == u'0') {
            if (zero)
                out += u'0';
            zero = true;
        } else if (c == u'd' || c == u'h' || c == u'H') {
            if (written)
                return QStringLiteral("bad serial format");
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            const int width = int(end - i);
            QString digits = QString::number(number, c == u'd' ? 10 : 16);
            if (c == u'H')
                digits = digits.toUpper();
            if (digits.size() > width)
                digits = digits.right(width);
            else if (zero)
                digits = digits.rightJustified(width, u'0');
            out += digits;
            zero = false;
            written = true;
            i = end - 1;
        } else {
            if (zero)
                out += u'0';
            out += c;
            zero = false;
        }
    }
    if (zero)
        out += u'0';
    return out;
}

namespace {
// The device's display name, or a part "start,count" of it.
QString deviceNamePart(const QString& range)
{
    const UserDevice* device = currentDevice();
    if (!device)
        return {};
    const QString& name = device->DisplayName;
    const QStringList parts = range.split(u',');
    int start = parts.value(0).toInt();
    if (start < 0 || start >= name.size())
        start = 0;
    if (parts.size() < 2 || parts.at(1).isEmpty())
        return name.mid(start);
    const int count = parts.at(1).toInt();
    return count < 0 ? name.mid(start) : name.mid(start, count);
}

QString layerValue(QChar letter, const CutSetting& layer)
{
    const SubLayer& p = layer.ConstParams();
    const bool withUnit = letter.isUpper();
    const DisplayUnits& dist = defaultUnits();
    const DisplayUnits& speed = controlUnits();
    auto unit = [withUnit](const QString& value, const QString& suffix) {
        return withUnit ? value + suffix : value;
    };
    switch (letter.toLower().unicode()) {
    case 'd': return unit(number6(layer.dpi), QStringLiteral(" DPI"));
    case 'i': return unit(number6(p.interval * dist.distanceFactor), u' ' + dist.unitAbbrev);
    case 'k': return unit(QLocale().toString(p.frequency / 1000.0, 'f', 1), QStringLiteral(" kHz"));
    case 'm': return unit(number6(p.minPower), QStringLiteral("%"));
    case 'p': return unit(number6(p.maxPower), QStringLiteral("%"));
    case 'q': return unit(number6(p.QPulseWidth), QStringLiteral("ns"));
    case 's': return unit(number6(p.speed * speed.speedFactor), u' ' + speed.speedUnit);
    case 'z': return unit(number6(p.zOffset * dist.distanceFactor), u' ' + dist.unitAbbrev);
    default: return {};
    }
}
} // namespace

QString evalCutSettingTemplate(const QString& pattern, const CutSetting* own)
{
    static const QString valueLetters = QStringLiteral("DdIiKkMmPpQqSsZz");
    const CutSetting* layer = own;
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            i = appendQuoted(pattern, i, out);
        } else if (c == u'C') {
            const bool image = i + 1 < pattern.size() && pattern.at(i + 1) == u'I';
            const qsizetype digits = i + (image ? 2 : 1);
            const qsizetype end = digitRunEnd(pattern, digits);
            if (end == digits) {
                out += c; // no layer number: an ordinary letter
                continue;
            }
            const CutSetting* chosen = layerSettingAt(pattern.mid(digits, end - digits).toInt(), image);
            layer = chosen ? chosen : own;
            i = end - 1;
        } else if (c == u'L') {
            qsizetype end = i + 1;
            while (end < pattern.size() && (pattern.at(end).isDigit() || pattern.at(end) == u','))
                ++end;
            out += deviceNamePart(pattern.mid(i + 1, end - i - 1));
            i = end - 1;
        } else if (layer && valueLetters.contains(c)) {
            out += layerValue(c, *layer);
        } else if (layer && c == u'c') {
            out += layer->name;
        } else if (layer && c == u'n') {
            out += QString::number(layer->ConstParams().numPasses);
        } else if (layer && c == u't') {
            out += layer->TypeName();
        } else {
            out += c;
        }
    }
    return out;
}

int barCodeModeFromFile(bool hasEval, int eval, bool hasLegacyVariable, int legacyVariable)
{
    if (hasEval)
        return (eval >= VariableTextNormal && eval <= VariableTextSerial) ? eval : VariableTextNormal;
    if (hasLegacyVariable && legacyVariable != 0)
        return VariableTextSerial;
    return VariableTextNormal;
}
