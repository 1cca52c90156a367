// Definitions by id and their copies by "use".
#include "io/SvgTranslator.h"

#include "shapes/GroupShape.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomElement>
#include <QSet>

#include <algorithm>

namespace {

void collectTree(Shape* shape, QSet<Shape*>& out)
{
    out.insert(shape);
    if (shape->GetType() != ShapeKind::Group)
        return;
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
        collectTree(static_cast<Shape*>(c), out);
}

} // namespace

void SVGTranslator::discardShapeTree(Shape* shape)
{
    QSet<Shape*> tree;
    collectTree(shape, tree);
    for (Shape* s : std::as_const(tree))
        colorMap.removeShape(s);
    // A drawing group entered by id may lie inside (a group with an id in an
    // anonymous group of definitions): its entry must stay valid, so the
    // tree is kept, out of the drawing, until the translator goes.
    const bool referenced = std::any_of(definitions.begin(), definitions.end(), [&](const auto& item) {
        return !item.second.owned && tree.contains(item.second.shape);
    });
    if (referenced)
        keptTrees.emplace_back(shape);
    else
        delete shape;
}

void SVGTranslator::registerDefinition(const QDomElement& element, Shape* shape, const XForm& transform)
{
    const QString id = element.attribute(QStringLiteral("id"));
    if (id.isEmpty()) {
        discardShapeTree(shape);
        return;
    }
    SvgDefinition entry;
    entry.transform = transform;
    entry.shape = shape;
    entry.owned = true;
    bool none = false;
    QColor colour;
    entry.hasColor = elementColor(element, colour, none) && !none;
    if (entry.hasColor)
        entry.colour = colour;
    storeDefinition(id, entry);
}

void SVGTranslator::storeDefinition(const QString& id, const SvgDefinition& entry)
{
    // A replaced entry that the table owns goes with its colour registrations.
    const auto old = definitions.find(id);
    if (old != definitions.end()) {
        const SvgDefinition replaced = old->second;
        definitions.erase(old);
        if (replaced.owned)
            discardShapeTree(replaced.shape);
    }
    definitions[id] = entry;
}

void SVGTranslator::forgetDrawingGroups()
{
    std::erase_if(definitions, [](const auto& item) { return !item.second.owned; });
}

void SVGTranslator::parseUse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    // The referenced element is drawn again, wherever it stands (in the
    // drawing, in definitions, another use or an svg), inheriting from the use.
    const QString reference = hrefOf(element);
    const QDomElement referenced = elementById(reference);
    if (referenced.isNull()) {
        noteSkipped(QCoreApplication::translate("SVGTranslator", "uses of elements the file does not hold"));
        return;
    }
    // A use inside what it copies, or copying a use that copies it, would never end.
    for (QDomNode n = element; !n.isNull(); n = n.parentNode()) {
        if (n == referenced)
            return;
    }
    const bool cycle = std::any_of(copyChain.cbegin(), copyChain.cend(),
                                   [&](const auto& copy) { return copy.first == referenced; });
    if (cycle || copyChain.size() >= limits.maxNestingDepth) {
        qWarning() << "SVG use nests deeper than the import allows:" << reference;
        return;
    }
    if (!allowShapes(1)) // each copy counts, so that copies of nothing stay bounded too
        return;
    const float x = lengthAttribute(element, QStringLiteral("x"), SvgAxis::X);
    const float y = lengthAttribute(element, QStringLiteral("y"), SvgAxis::Y);
    XForm own;
    ownTransform(element, XForm(), own, false);
    const XForm place = XForm(Point2(x, y)) * own * parent;

    bool none = false;
    elementColor(element, colour, none);
    copyChain.append({referenced, element});
    const QString name = referenced.nodeName().mid(referenced.nodeName().lastIndexOf(QLatin1Char(':')) + 1);
    // Only a symbol or an svg has a viewport for the use's width and height.
    if (name == QLatin1String("symbol") || name == QLatin1String("svg")) {
        if (isDisplayed(referenced))
            parseViewport(referenced, place, target, colour, &element);
    } else {
        parseChild(referenced, name, place, target, colour);
    }
    copyChain.removeLast();
}
