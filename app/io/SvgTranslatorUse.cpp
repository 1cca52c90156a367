// "use": the referenced element drawn again, counted before it is copied.
#include "io/SvgTranslator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomElement>

#include <algorithm>

namespace {

// Containers that are never drawn where they stand: a use or a clip-path draws what they hold.
bool drawnOnlyByReference(const QString& name)
{
    static const QStringList names{
        QStringLiteral("defs"),   QStringLiteral("symbol"),         QStringLiteral("clipPath"),
        QStringLiteral("mask"),   QStringLiteral("pattern"),        QStringLiteral("marker"),
        QStringLiteral("filter"), QStringLiteral("linearGradient"), QStringLiteral("radialGradient"),
        QStringLiteral("style"),  QStringLiteral("metadata"),       QStringLiteral("title"),
        QStringLiteral("desc"),
    };
    return names.contains(name);
}

} // namespace

qint64 SVGTranslator::shapeEstimate(const QDomElement& element, qsizetype depth, bool& truncated)
{
    // Every element counts as one shape (a path may make more; its subpaths
    // are counted as they are made), a use as what it copies. Targets are
    // remembered by id, so that a chain of uses doubling at each level is
    // counted in steps, not copied until the limit is reached.
    const qint64 over = limits.maxShapes + 1;
    qint64 total = 1;
    if (localName(element) == QLatin1String("use")) {
        const QString reference = hrefOf(element);
        const QDomElement referenced = elementById(reference);
        if (referenced.isNull())
            return total;
        if (depth >= limits.maxNestingDepth) {
            truncated = true; // the copy is refused there
            return total;
        }
        const auto known = useEstimates.constFind(reference);
        if (known != useEstimates.constEnd())
            return std::min(over, total + *known);
        useEstimates.insert(reference, 0); // a use in its own target copies nothing
        bool inner = false;
        const qint64 copied = shapeEstimate(referenced, depth + 1, inner);
        if (inner) {
            truncated = true;
            useEstimates.remove(reference);
        } else {
            useEstimates.insert(reference, copied);
        }
        return std::min(over, total + copied);
    }
    for (QDomElement c = element.firstChildElement(); !c.isNull() && total < over; c = c.nextSiblingElement()) {
        if (!drawnOnlyByReference(localName(c)))
            total = std::min(over, total + shapeEstimate(c, depth, truncated));
    }
    return total;
}

void SVGTranslator::parseUse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    // The referenced element is drawn again, wherever it stands (in the
    // drawing, in definitions, another use or an svg), inheriting from the use.
    const QString reference = hrefOf(element);
    const QDomElement referenced = elementById(reference);
    if (referenced.isNull()) {
        warnings.note(QCoreApplication::translate("SVGTranslator", "uses of elements the file does not hold"));
        return;
    }
    // A use inside what it copies, or copying a use that copies it, would never end.
    for (QDomNode n = element; !n.isNull(); n = n.parentNode()) {
        if (n == referenced) {
            warnings.note(QCoreApplication::translate("SVGTranslator", "uses that copy themselves or nest too deep, not imported"));
            return;
        }
    }
    const bool cycle = std::any_of(copyChain.cbegin(), copyChain.cend(),
                                   [&](const auto& copy) { return copy.first == referenced; });
    if (cycle || copyChain.size() >= limits.maxNestingDepth) {
        qWarning() << "SVG use nests deeper than the import allows:" << reference;
        warnings.note(QCoreApplication::translate("SVGTranslator", "uses that copy themselves or nest too deep, not imported"));
        return;
    }
    // The copy is refused whole when what it would make passes the limit; each
    // copy counts itself too, so that copies of nothing stay bounded.
    bool truncated = false;
    const qint64 copied = shapeEstimate(referenced, copyChain.size() + 1, truncated);
    if (limitReached || copied > limits.maxShapes - shapesMade) {
        limitReached = true;
        return;
    }
    if (!allowShapes(1))
        return;
    const float x = lengthAttribute(element, QStringLiteral("x"), SvgAxis::X);
    const float y = lengthAttribute(element, QStringLiteral("y"), SvgAxis::Y);
    XForm own;
    ownTransform(element, XForm(), own, false);
    const XForm place = XForm(Point2(x, y)) * own * parent;

    bool none = false;
    elementColor(element, colour, none);
    copyChain.append({referenced, element});
    const QString name = localName(referenced);
    // Only a symbol or an svg has a viewport for the use's width and height.
    if (name == QLatin1String("symbol") || name == QLatin1String("svg")) {
        if (isDisplayed(referenced))
            parseViewport(referenced, place, target, colour, &element);
    } else {
        parseChild(referenced, name, place, target, colour);
    }
    copyChain.removeLast();
}
