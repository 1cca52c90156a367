#include "theme/HighlightGCode.h"

#include "device/UserDevice.h"
#include "theme/Core_Theme.h"

#include <QStringList>

#include <cmath>

namespace {
using namespace Qt::Literals::StringLiterals;
using Role = WorkspaceColorRole;

constexpr double g1Tolerance = 0.0001;

QChar escapeCharacter(const UserDevice* device)
{
    const QString text = device ? device->Settings.value("EscapeChar"_L1).toString() : QString();
    return text.isEmpty() ? u'^' : text.front();
}

// "#aarrggbb" in lower case, alpha first.
QString colorText(Role role)
{
    return u'#' + QString::number(appTheme().workspaceColor(role).rgba(), 16).rightJustified(8, u'0');
}

bool isNumberCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

Role wordRole(QChar letter, const QString& number)
{
    switch (letter.unicode()) {
    case u'G':
        return std::fabs(number.toDouble() - 1.0) <= g1Tolerance ? Role::GCodeSyntaxG1 : Role::GCodeSyntaxG;
    case u'M':
        return Role::GCodeSyntaxM;
    case u'F':
    case u'S':
        return Role::GCodeSyntaxFS;
    case u'T':
        return Role::GCodeSyntaxT;
    case u'X':
        return Role::GCodeSyntaxX;
    case u'Y':
        return Role::GCodeSyntaxY;
    case u'Z':
        return Role::GCodeSyntaxZ;
    case u'A':
        return Role::GCodeSyntaxA;
    case u'B':
        return Role::GCodeSyntaxB;
    case u'C':
        return Role::GCodeSyntaxC;
    case u'U':
        return Role::GCodeSyntaxU;
    case u'V':
        return Role::GCodeSyntaxV;
    case u'W':
        return Role::GCodeSyntaxW;
    case u'L':
        return Role::GCodeSyntaxL;
    case u'P':
        return Role::GCodeSyntaxP;
    case u'$':
        return Role::GCodeSyntaxDOLLAR;
    default:
        return Role::GCodeSyntaxText;
    }
}

QString span(const QString& style, const QString& text)
{
    return u"<span style='"_s + style + u"'>"_s + text.toHtmlEscaped() + u"</span>"_s;
}

// A character without a number: as it is when printable, else its code.
QString plainCharacter(QChar c)
{
    if (c.isPrint() || c.isSurrogate())
        return QString(c).toHtmlEscaped();
    if (c.unicode() <= 0xff)
        return u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
    return u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
}

QString highlightLine(const QString& line, QChar escape)
{
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == u';') {
            out += span(u"font-style: italic;color:"_s + colorText(Role::GCodeSyntaxComment), line.mid(i));
            break;
        }
        if (c == escape) {
            const qsizetype close = line.indexOf(escape, i + 1);
            const qsizetype end = close < 0 ? line.size() : close + 1;
            out += span(u"color:"_s + colorText(Role::GCodeSyntaxESC), line.mid(i, end - i));
            i = end;
            continue;
        }
        qsizetype end = i + 1;
        while (end < line.size() && isNumberCharacter(line[end]))
            ++end;
        if (end > i + 1) {
            const QString number = line.mid(i + 1, end - i - 1);
            out += span(u"color:"_s + colorText(wordRole(c, number)), line.mid(i, end - i));
        } else {
            out += plainCharacter(c);
        }
        i = end;
    }
    return out;
}
} // namespace

QString highlightGCode(const QString& text, const UserDevice* device)
{
    const QChar escape = escapeCharacter(device);
    QStringList blocks;
    for (const QString& line : text.split(u'\n', Qt::KeepEmptyParts))
        blocks.append(highlightLine(line, escape));
    return u"<div>"_s + blocks.join(u"</div><div>"_s) + u"</div>"_s;
}
