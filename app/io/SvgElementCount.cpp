#include "io/SvgElementCount.h"

#include <QDomElement>
#include <QSet>
#include <QString>

namespace {

QString localName(const QDomElement& element)
{
    const QString name = element.nodeName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

bool definesOnly(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("defs"), QStringLiteral("symbol"), QStringLiteral("clipPath"),
                                     QStringLiteral("mask"), QStringLiteral("pattern"), QStringLiteral("marker"),
                                     QStringLiteral("style")};
    return names.contains(name);
}

bool draws(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"),
                                     QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
                                     QStringLiteral("polygon"), QStringLiteral("text"), QStringLiteral("image"),
                                     QStringLiteral("use"), QStringLiteral("g")};
    return names.contains(name);
}

} // namespace

qint64 svgDrawingElementCount(const QDomElement& root, qint64 stopAbove)
{
    // Document order, walked in the tree itself: an element's first child
    // (unless it only defines), else the next sibling of it or of the
    // nearest ancestor below the root that has one.
    qint64 count = 0;
    QDomElement element = root.firstChildElement();
    while (!element.isNull() && count <= stopAbove) {
        const QString name = localName(element);
        QDomElement next;
        if (!definesOnly(name)) {
            next = element.firstChildElement();
            // A group without elements makes no shape.
            count += draws(name) && (name != QLatin1String("g") || !next.isNull()) ? 1 : 0;
        }
        for (QDomElement up = element; next.isNull() && up != root; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        element = next;
    }
    return count;
}
