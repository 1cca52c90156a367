// clip-path on drawn elements and the viewports of nested svg: the
// element's shapes are cut to the clip's area; the clip's own geometry is
// never imported.
#include "io/SvgTranslator.h"

#include "io/SvgClipArea.h"

#include "shapeops/ShapeBoolean.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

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

// What a clip path may hold: shapes and text, and uses of them.
bool isClipShape(const QString& name)
{
    static const QStringList names{QStringLiteral("rect"),     QStringLiteral("circle"),  QStringLiteral("ellipse"),
                                   QStringLiteral("line"),     QStringLiteral("polyline"), QStringLiteral("polygon"),
                                   QStringLiteral("path"),     QStringLiteral("text")};
    return names.contains(name);
}

// Containers that SVG does not draw in a clip path, which clip nothing.
bool isClipContainer(const QString& name)
{
    static const QStringList names{QStringLiteral("g"),   QStringLiteral("switch"), QStringLiteral("a"),
                                   QStringLiteral("svg"), QStringLiteral("symbol"), QStringLiteral("use"),
                                   QStringLiteral("image")};
    return names.contains(name);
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

QDomElement SVGTranslator::clipContentTarget(const QDomElement& child) const
{
    // A use draws in a clip only when it refers to a shape or text itself.
    const QString name = localName(child);
    if (isClipShape(name))
        return child;
    if (name != QLatin1String("use"))
        return {};
    const QDomElement referenced = elementById(hrefOf(child));
    return isClipShape(localName(referenced)) ? referenced : QDomElement();
}

bool SVGTranslator::buildClipRegion(const QDomElement& clip, const XForm& userSpace, SvgClipArea& area)
{
    XForm clipSpace;
    ownTransform(clip, userSpace, clipSpace, false);
    const bool outerClip = readingClip;
    readingClip = true;
    // Units of the element's bounding box and text outlines are not applied exactly.
    bool exact = clip.attribute(QStringLiteral("clipPathUnits")) != QLatin1String("objectBoundingBox");
    for (QDomElement child = clip.firstChildElement(); !child.isNull() && !limitReached;
         child = child.nextSiblingElement()) {
        const QDomElement shape = clipContentTarget(child);
        if (shape.isNull()) {
            if (isClipContainer(localName(child)))
                warnings.note(QCoreApplication::translate("SVGTranslator", "clip path content that SVG does not draw "
                                                                         "(groups, switches, images, uses of them), left out of its clip"));
            continue;
        }
        auto group = std::make_unique<GroupShape>();
        parseChild(child, localName(child), clipSpace, group.get(), QColor(Qt::black));
        QList<Shape*> outlines;
        takeLeaves(group.release(), outlines);
        for (Shape* s : std::as_const(outlines)) {
            colorMap.removeShape(s);
            exact = exact && isArea(s);
        }
        // The rule of the shape, which a use's copy inherits from the use.
        QString rule = specifiedValue(shape, QStringLiteral("clip-rule"));
        if (rule.isEmpty() || rule == QLatin1String("inherit"))
            rule = inheritedValue(child, QStringLiteral("clip-rule"));
        area.add(outlines, rule == QLatin1String("evenodd") ? SvgClipArea::FillRule::EvenOdd
                                                            : SvgClipArea::FillRule::NonZero);
        qDeleteAll(outlines);
    }
    readingClip = outerClip;
    return exact;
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
    SvgClipArea area;
    references.enter(clip, element, false);
    const bool exact = buildClipRegion(clip, userSpace, area);
    // A clip holding a reference back into the loop it is part of is in error: it is left out.
    const bool looped = references.innermostLooped();
    references.leave();
    if (looped) {
        for (Shape* piece : std::as_const(pieces))
            target->AddChild(piece, false);
        return;
    }
    cutToArea(pieces, area, exact, target);
}

void SVGTranslator::clipToViewport(const QList<Point2>& corners, GroupShape* content, GroupShape* target)
{
    QList<Shape*> pieces;
    while (auto* child = static_cast<Shape*>(content->children.head)) {
        content->RemoveChild(child, false);
        takeLeaves(child, pieces);
    }
    SvgClipArea area;
    area.addPolygon(corners);
    cutToArea(pieces, area, true, target);
}

void SVGTranslator::cutToArea(const QList<Shape*>& pieces, const SvgClipArea& area, bool exact, GroupShape* target)
{
    if (area.wasRefused()) {
        noteClipTooLarge();
        for (Shape* piece : pieces)
            target->AddChild(piece, false);
        return;
    }
    std::unique_ptr<GroupShape> outline;
    for (Shape* piece : pieces) {
        if (exact && area.holds(piece->Bounds())) {
            target->AddChild(piece, false); // inside: nothing to cut
            continue;
        }
        if (!exact || !isArea(piece)) {
            warnings.note(QCoreApplication::translate("SVGTranslator", "clip paths that cannot be applied exactly "
                                                                     "(text or images), imported unclipped"));
            target->AddChild(piece, false);
            continue;
        }
        QList<Shape*> kept;
        if (!piece->IsClosed()) {
            // An open line keeps the parts of it inside, still open.
            for (PathShape* part : area.cutOpen(piece))
                kept.append(static_cast<Shape*>(part));
        } else if (!area.isEmpty()) {
            if (!outline)
                outline = area.outlines();
            if (!intersectWithArea(piece, *outline, kept)) {
                target->AddChild(piece, false);
                continue;
            }
        }
        for (Shape* s : std::as_const(kept)) {
            s->importColorSlot = piece->importColorSlot;
            colorMap.addClone(s);
            target->AddChild(s, false);
        }
        colorMap.removeShape(piece);
        delete piece;
    }
}

bool SVGTranslator::intersectWithArea(Shape* piece, GroupShape& outline, QList<Shape*>& kept)
{
    ShapeBoolean engine;
    engine.subject = piece;
    engine.clip = &outline;
    engine.silent = true;
    if (!engine.execute(int(BooleanOp::Intersection))) {
        noteClipTooLarge(); // a shape whose coordinates lie beyond the clipping library's range
        return false;
    }
    if (std::unique_ptr<Shape> result = engine.takeResult())
        takeLeaves(result.release(), kept);
    return true;
}

void SVGTranslator::noteClipTooLarge()
{
    warnings.note(QCoreApplication::translate("SVGTranslator", "clip paths around shapes too large to clip, "
                                                             "imported unclipped"));
}
