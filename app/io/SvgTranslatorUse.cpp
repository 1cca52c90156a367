// "use": the referenced element drawn again, counted before it is copied.
#include "io/SvgTranslator.h"

#include "shapes/GroupShape.h"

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
    // A use inside what it copies, or copying something being followed, would never end.
    if (references.leadsBack(element, referenced)) {
        noteLoop(referenced);
        return;
    }
    if (references.depth() >= limits.maxNestingDepth) {
        qWarning() << "SVG use nests deeper than the import allows:" << reference;
        warnings.note(QCoreApplication::translate("SVGTranslator", "uses that copy themselves or nest too deep, not imported"));
        return;
    }
    // The copy is refused whole when what it would make passes the limit; each
    // copy counts itself too, so that copies of nothing stay bounded.
    bool truncated = false;
    const qint64 copied = shapeEstimate(referenced, references.depth() + 1, truncated);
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
    references.enter(referenced, element, true);
    GroupShape copy;
    const QString name = localName(referenced);
    // Only a symbol or an svg has a viewport for the use's width and height.
    if (name == QLatin1String("symbol") || name == QLatin1String("svg")) {
        if (isDisplayed(referenced))
            parseViewport(referenced, place, &copy, colour, &element);
    } else {
        parseChild(referenced, name, place, &copy, colour);
    }
    // A copy that holds a reference back into the loop it is part of draws nothing.
    const bool looped = references.innermostLooped();
    references.leave();
    while (auto* child = static_cast<Shape*>(copy.children.head)) {
        copy.RemoveChild(child, false);
        if (looped)
            discardShape(child);
        else
            target->AddChild(child, false);
    }
}

void SVGTranslator::noteLoop(const QDomElement& element)
{
    references.markLoop(element);
    const QString id = element.attribute(QStringLiteral("id"));
    const QString name = id.isEmpty() ? QLatin1Char('<') + localName(element) + QLatin1Char('>') : QLatin1Char('#') + id;
    if (!loopedElements.contains(name))
        loopedElements.append(name);
}

void SVGTranslator::discardShape(Shape* shape)
{
    while (shape->GetType() == ShapeKind::Group) {
        auto* group = static_cast<GroupShape*>(shape);
        auto* child = static_cast<Shape*>(group->children.head);
        if (!child)
            break;
        group->RemoveChild(child, false);
        discardShape(child);
    }
    colorMap.removeShape(shape);
    delete shape;
}
