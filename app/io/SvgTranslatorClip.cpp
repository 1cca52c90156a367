// clip-path on drawn elements: the element's shapes are cut to the clip's
// area with the boolean engine; the clip's own geometry is never imported.
#include "io/SvgTranslator.h"

#include "shapeops/ShapeBoolean.h"
#include "shapes/GroupShape.h"

#include <QCoreApplication>
#include <QDomElement>

namespace {

// Takes the leaves out of a tree of groups (the groups are deleted).
void takeLeaves(Shape* shape, QList<Shape*>& out)
{
    if (shape->GetType() != ShapeKind::Group) {
        out.append(shape);
        return;
    }
    auto* group = static_cast<GroupShape*>(shape);
    while (auto* child = static_cast<Shape*>(group->children.head)) {
        group->RemoveChild(child, false);
        takeLeaves(child, out);
    }
    delete group;
}

bool isArea(const Shape* shape)
{
    return shape->GetType() != ShapeKind::Text && shape->GetType() != ShapeKind::Bitmap;
}

} // namespace

QDomElement SVGTranslator::clipPathOf(const QDomElement& element) const
{
    const QString value = specifiedValue(element, QStringLiteral("clip-path"));
    if (!value.startsWith(QLatin1String("url(")) || !value.endsWith(QLatin1Char(')')))
        return {};
    const QDomElement clip = elementById(value.mid(4, value.size() - 5).trimmed());
    return localName(clip) == QLatin1String("clipPath") ? clip : QDomElement();
}

bool SVGTranslator::buildClipRegion(const QDomElement& clip, const XForm& userSpace, QList<Shape*>& region)
{
    XForm clipSpace;
    ownTransform(clip, userSpace, clipSpace, false);
    auto group = std::make_unique<GroupShape>();
    parseElement(clip, clipSpace, group.get(), QColor(Qt::black));
    takeLeaves(group.release(), region);
    for (Shape* s : std::as_const(region))
        colorMap.removeShape(s);
    // Units of the element's bounding box and text outlines are not applied exactly.
    return clip.attribute(QStringLiteral("clipPathUnits")) != QLatin1String("objectBoundingBox")
        && std::all_of(region.cbegin(), region.cend(), isArea);
}

void SVGTranslator::parseClipped(const QDomElement& element, const QString& name, const QDomElement& clip,
                                 const XForm& parent, GroupShape* target, QColor colour)
{
    auto content = std::make_unique<GroupShape>();
    const QDomElement saved = clippedElement;
    clippedElement = element;
    parseChild(element, name, parent, content.get(), colour);
    clippedElement = saved;
    QList<Shape*> pieces;
    takeLeaves(content.release(), pieces);
    if (pieces.isEmpty())
        return;

    // The clip's content lies in the user space of the element it clips.
    XForm userSpace;
    ownTransform(element, parent, userSpace, false);
    QList<Shape*> region;
    const bool exact = buildClipRegion(clip, userSpace, region);
    GroupShape regionGroup;
    for (Shape* s : std::as_const(region))
        regionGroup.AddChild(s, false);

    for (Shape* piece : std::as_const(pieces)) {
        if (!exact || !isArea(piece)) {
            warnings.note(QCoreApplication::translate("SVGTranslator", "clip paths that cannot be applied exactly "
                                                                     "(text or images), imported unclipped"));
            target->AddChild(piece, false);
            continue;
        }
        ShapeBoolean engine;
        engine.subject = piece;
        engine.clip = &regionGroup;
        engine.silent = true;
        engine.execute(int(BooleanOp::Intersection));
        std::unique_ptr<Shape> result = engine.takeResult();
        QList<Shape*> kept;
        if (result)
            takeLeaves(result.release(), kept);
        for (Shape* s : std::as_const(kept)) {
            s->importColorSlot = piece->importColorSlot;
            colorMap.addClone(s);
            target->AddChild(s, false);
        }
        colorMap.removeShape(piece);
        delete piece;
    }
}
