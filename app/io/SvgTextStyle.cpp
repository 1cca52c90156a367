#include "io/SvgTextStyle.h"

#include <QDomElement>
#include <QStringList>

namespace {

QString unquoted(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QMap<QString, QString> collectStyleProperties(const QDomElement& element)
{
    QMap<QString, QString> properties;
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement()) {
        for (const QString& declaration : e.attribute(QStringLiteral("style")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = declaration.split(QLatin1Char(':'));
            if (parts.size() != 2)
                continue;
            const QString name = parts[0].trimmed();
            if (!properties.contains(name))
                properties.insert(name, parts[1].trimmed());
        }
    }
    return properties;
}

bool cssPropertyValue(const QString& declarations, const QString& name, QString& value)
{
    const qsizetype at = declarations.indexOf(name);
    if (at < 0)
        return false;
    const qsizetype from = at + name.size() + 1;
    qsizetype end = declarations.indexOf(QLatin1Char(';'), from);
    if (end < 0)
        end = declarations.size();
    value = unquoted(declarations.mid(from, end - from));
    return true;
}

QString svgFamilyName(const QString& text)
{
    QString family = text;
    if (family.contains(QLatin1Char(','))) {
        const QString first = family.section(QLatin1Char(','), 0, 0);
        if (!first.isEmpty())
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
