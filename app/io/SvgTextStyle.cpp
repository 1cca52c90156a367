#include "io/SvgTextStyle.h"

#include <QStringList>

namespace {

QString unquoted(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && (t.front() == QLatin1Char('\'') || t.front() == QLatin1Char('"')) && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

} // namespace

bool SvgTextStyle::sameRun(const SvgTextStyle& other) const
{
    return size == other.size && letterSpacing == other.letterSpacing && colour == other.colour
        && family == other.family && bold == other.bold && italic == other.italic && visible == other.visible
        && verticalAlign == other.verticalAlign && horizontalAlign == other.horizontalAlign;
}

QString svgFamilyName(const QString& text)
{
    QString family = text;
    if (family.contains(QLatin1Char(','))) {
        const QString first = family.section(QLatin1Char(','), 0, 0);
        if (!first.trimmed().isEmpty())
            family = first;
    }
    return unquoted(family);
}

int svgTextAnchor(const QString& anchor)
{
    if (anchor == QLatin1String("middle"))
        return SvgTextStyle::Centre;
    if (anchor == QLatin1String("end"))
        return SvgTextStyle::End;
    return SvgTextStyle::Start;
}
