// Definitions by id and their copies by "use".
#include "io/SvgTranslator.h"

#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QDebug>
#include <QDomElement>
#include <QSet>

namespace {

void collectTree(Shape* shape, QSet<Shape*>& out)
{
    out.insert(shape);
    if (shape->GetType() != ShapeKind::Group)
        return;
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
        collectTree(static_cast<Shape*>(c), out);
}

int treeDepth(const Shape* shape)
{
    if (shape->GetType() != ShapeKind::Group)
        return 0;
    int deepest = 0;
    for (const MinNode* c = static_cast<const GroupShape*>(shape)->children.head; c; c = c->next)
        deepest = std::max(deepest, treeDepth(static_cast<const Shape*>(c)));
    return deepest + 1;
}

qint64 treeSize(const Shape* shape)
{
    return shape->GetType() == ShapeKind::Group ? 1 + static_cast<const GroupShape*>(shape)->TotalShapeCount() : 1;
}

template <typename Visit>
void forEachLeaf(Shape* shape, Visit visit)
{
    if (shape->GetType() != ShapeKind::Group) {
        visit(shape);
        return;
    }
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
        forEachLeaf(static_cast<Shape*>(c), visit);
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

void SVGTranslator::enterDrawingGroup(const QString& id, Shape* shape, const XForm& transform)
{
    SvgDefinition entry;
    entry.transform = transform;
    entry.shape = shape;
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

void SVGTranslator::registerCopyColours(Shape* copy, const QColor& colour)
{
    // Copies of shapes on a colour entry join it (their slot came with the
    // copy); shapes entered without one (paths of definitions) take the colour.
    forEachLeaf(copy, [&](Shape* leaf) {
        if (leaf->importColorSlot > 0)
            colorMap.addClone(leaf);
        else
            colorMap.addShape(colour, leaf);
    });
}

void SVGTranslator::parseUse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    SvgUnit ux = SvgUnit::None, uy = SvgUnit::None, uw = SvgUnit::None, uh = SvgUnit::None;
    if (parseLength(element.attribute(QStringLiteral("x")).trimmed(), x, ux))
        x = userLength(x, ux);
    if (parseLength(element.attribute(QStringLiteral("y")).trimmed(), y, uy))
        y = userLength(y, uy);
    const bool wOk = parseLength(element.attribute(QStringLiteral("width")).trimmed(), w, uw);
    const bool hOk = parseLength(element.attribute(QStringLiteral("height")).trimmed(), h, uh);
    XForm own;
    ownTransform(element, XForm(), own, false);

    // SVG 2 files write a plain href.
    QString reference = element.attribute(QStringLiteral("href"));
    if (reference.isEmpty())
        reference = element.attribute(QStringLiteral("xlink:href"));
    if (reference.isEmpty())
        return;
    const auto found = definitions.find(reference.mid(1));
    if (found == definitions.end() || !found->second.shape)
        return;
    const SvgDefinition definition = found->second;
    if (treeDepth(definition.shape) >= limits.maxNestingDepth) {
        qWarning() << "SVG use nests deeper than the import allows:" << reference;
        return;
    }
    if (!allowShapes(treeSize(definition.shape)))
        return;
    std::unique_ptr<Shape> copy(definition.shape->Clone());

    // The content sits where its definition placed it: undo that placement,
    // scale a symbol's viewBox (or the content's bounds) into width and height,
    // move by x and y in the use's user space, then the use's own transform
    // and its parent's.
    const XForm local = copy->transform * definition.transform.inverted();
    XForm fit;
    if (wOk && hOk) {
        copy->SetTransform(local);
        const Rect2 box = copy->Bounds();
        const bool symbol = definition.viewBoxSize.x > 0.0f && definition.viewBoxSize.y > 0.0f;
        const Point2 size = symbol ? definition.viewBoxSize : Point2(box.w, box.h);
        const float sx = uw == SvgUnit::Percent ? w / 100.0f : (size.x > 0.0f ? w / size.x : 1.0f);
        const float sy = uh == SvgUnit::Percent ? h / 100.0f : (size.y > 0.0f ? h / size.y : 1.0f);
        fit = symbol ? XForm(std::min(sx, sy)) : XForm(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f);
    }
    copy->SetTransform(local * fit * XForm(Point2(x, y)) * own * parent);

    if (copy->GetType() == ShapeKind::Bitmap) {
        placeImage(element, parent, target, colour, static_cast<BitmapShape*>(copy.release()));
        return;
    }
    bool none = false;
    elementColor(element, colour, none);
    if (definition.hasColor)
        colour = definition.colour; // the referenced element's own paint wins
    else if (none)
        return;
    copy->invalidate();
    if (!withinReach(copy->Bounds()))
        return;
    registerCopyColours(copy.get(), colour);
    target->AddChild(copy.release(), true);
}
