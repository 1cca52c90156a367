#include "io/DxfTextCodes.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>

namespace dxftext {

namespace {

// The text between the first "\<letter>" and the next ";"; false without both.
bool codeValue(const QString& text, QLatin1String code, QString& value)
{
    const qsizetype start = text.indexOf(code);
    if (start < 0)
        return false;
    const qsizetype end = text.indexOf(QLatin1Char(';'), start + code.size());
    if (end < 0)
        return false;
    value = text.mid(start + code.size(), end - start - code.size());
    return true;
}

bool escaped(const QString& text, qsizetype at)
{
    return at > 0 && text[at - 1] == QLatin1Char('\\');
}

// The next unescaped c at or after from; -1 when none.
qsizetype findUnescaped(const QString& text, QChar c, qsizetype from)
{
    for (qsizetype at = text.indexOf(c, from); at >= 0; at = text.indexOf(c, at + 1)) {
        if (!escaped(text, at))
            return at;
    }
    return -1;
}

} // namespace

void parseColorCode(const QString& text, QColor& colour)
{
    QString value;
    if (!codeValue(text, QLatin1String("\\c"), value))
        return;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok)
        colour = QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}

namespace {

// The number of the first code; false when there is none or it is no finite number.
bool numberCode(const QString& text, QLatin1String code, float& out)
{
    QString value;
    if (!codeValue(text, code, value))
        return false;
    bool ok = false;
    const float number = value.toFloat(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

} // namespace

bool parseHeightCode(const QString& text, float& height)
{
    return numberCode(text, QLatin1String("\\H"), height);
}

bool parseWidthCode(const QString& text, float& width)
{
    return numberCode(text, QLatin1String("\\W"), width);
}

void stripFormatCode(QChar letter, QString& text)
{
    const QString code = QStringLiteral("\\") + letter;
    for (qsizetype at = text.indexOf(code); at >= 0; at = text.indexOf(code, at)) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), at + 2);
        text.remove(at, end < 0 ? text.size() - at : end - at + 1);
    }
}

void parseFontCodes(QString& text, FontChoice& font)
{
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')) && text.size() >= 2)
        text = text.mid(1, text.size() - 2);
    font.bold = false;
    font.italic = false;
    bool first = true;
    for (qsizetype at = text.indexOf(QLatin1String("\\f"), 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(QLatin1String("\\f"), at, Qt::CaseInsensitive)) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), at + 2);
        if (end < 0) {
            ++at;
            continue;
        }
        const QString code = text.mid(at + 2, end - at - 2);
        if (debugLogFlag())
            qDebug().noquote() << code;
        if (first) {
            for (const QString& part : code.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                if (part == QLatin1String("b1")) {
                    font.bold = true;
                } else if (part == QLatin1String("i1")) {
                    font.italic = true;
                } else if (part != QLatin1String("b0") && part != QLatin1String("i0")
                           && !part.startsWith(QLatin1Char('c')) && !part.startsWith(QLatin1Char('p'))) {
                    font.name = part;
                    if (debugLogFlag())
                        qDebug().noquote() << "Font:" << part;
                }
            }
            first = false;
        }
        text.remove(at, end - at + 1);
    }
}

void processBraceGroups(QString& text, FontChoice& font)
{
    bool grouped = false;
    bool firstGroup = true;
    for (qsizetype open = findUnescaped(text, QLatin1Char('{'), 0); open >= 0;
         open = findUnescaped(text, QLatin1Char('{'), open + 1)) {
        const qsizetype close = findUnescaped(text, QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        grouped = true;
        QString group = text.mid(open, close - open + 1);
        FontChoice discarded;
        parseFontCodes(group, firstGroup ? font : discarded);
        firstGroup = false;
        text.replace(open, close - open + 1, group);
        if (group.isEmpty())
            --open; // the scan goes on where the group stood
    }
    if (!grouped)
        parseFontCodes(text, font);
}

int mtextJustification(const QString& text)
{
    struct Rule {
        QRegularExpression expression;
        const char* label;
        int result;
    };
    // Compiled once: an import asks for every multi-line text.
    static const Rule rules[] = {
        {QRegularExpression(QStringLiteral(R"(\\pxql;)")), "xrec left found:", 0},
        {QRegularExpression(QStringLiteral(R"(\\pxqc;)")), "xrec centered found:", 1},
        {QRegularExpression(QStringLiteral(R"(\\pxqr;)")), "xrec right found:", 2},
        {QRegularExpression(QStringLiteral(R"(\\W[0-9]+\.[0-9]+; )")), "AC1015 positioning found:", 1},
        {QRegularExpression(QStringLiteral(R"(\\pi[0-9]+\.[0-9]+;)")), "AC1018 positioning found:", 1},
    };
    for (const Rule& rule : rules) {
        if (rule.expression.match(text).hasMatch()) {
            if (debugLogFlag())
                qDebug().noquote() << rule.label << text;
            return rule.result;
        }
    }
    if (debugLogFlag())
        qDebug().noquote() << "No position found" << text;
    return -1;
}

void cleanMText(QString& text)
{
    text.replace(QLatin1String("\\P"), QLatin1String("\n"));
    for (const char letter : {'W', 'H', 'A', 'C', 'c', 'X', 'O', 'o', 'L', 'l', 'K', 'k', 'p', 'Q'})
        stripFormatCode(QLatin1Char(letter), text);
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    text.replace(QLatin1String("\\{"), QLatin1String("{"));
    text.remove(QLatin1String("{}"));
    text.remove(QLatin1String("{ }"));
}

} // namespace dxftext
