#include "io/SvgTranslator.h"

#include "io/CompactNumber.h"

#include "base/RenderPreferences.h"
#include "cutsettings/CutSetting.h"
#include "geometry/OutputTolerance.h"
#include "render/MaskedImageRenderer.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "shapes/path/SubPathWalk.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Ellipses whose radii differ by less than this are written as circles.
constexpr float kCircleTolerance = 0.00001f;
// Open ends of fill outlines closer than this are joined for the containment test.
constexpr float kCloseDistance = 0.0001f;
// The drawn line width of outlines after the shape's transform, millimetres.
constexpr float kStrokeWidth = 0.05f;

QByteArray joinCompact(std::initializer_list<float> values)
{
    QByteArray text;
    for (const float v : values) {
        if (!text.isEmpty())
            text += ',';
        text += formatCompact(v);
    }
    return text;
}

// Numbers are ASCII: the Latin-1 view of the bytes is the text.
QString compactText(float value)
{
    return QString::fromLatin1(formatCompact(value));
}

QString hexColour(const QColor& colour)
{
    return QString::asprintf("#%02x%02x%02x", colour.red(), colour.green(), colour.blue());
}

} // namespace

// What one export collects and owns: shapes written as themselves, the
// single-outline world copies of fill shapes, the array copies, and the
// merged compound fill paths made from the fill copies.
struct SVGTranslator::ExportLists {
    QList<Shape*> direct;
    std::vector<std::unique_ptr<Shape>> owned; // array copies and fill copies
    QList<PathShape*> fill;
    QList<PathShape*> merged;
};

bool SVGTranslator::Export(const QList<Shape*>& shapes, QIODevice* device)
{
    if (shapes.isEmpty() || !device)
        return false;
    QXmlStreamWriter writer(device);
    return writeDocument(shapes, writer) && !writer.hasError();
}

bool SVGTranslator::writeDocument(const QList<Shape*>& shapes, QXmlStreamWriter& writer)
{
    if (shapes.isEmpty())
        return false;
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), false);
    writer.writeStartElement(QStringLiteral("svg"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    writer.writeAttribute(QStringLiteral("xmlns:xlink"), QStringLiteral("http://www.w3.org/1999/xlink"));

    Rect2 bounds;
    bool started = false;
    for (Shape* shape : shapes) {
        const Rect2 b = shape->Bounds();
        started ? bounds.unite(b) : void(bounds = b);
        started = true;
    }

    nextId = 1;
    ExportLists lists;
    for (Shape* shape : shapes)
        collectShapes(shape, lists);
    mergeFillPaths(lists);

    const float x = deviceMirrorX() ? -bounds.x - bounds.w : bounds.x;
    const float y = deviceMirrorY() ? bounds.y : -bounds.y - bounds.h;
    writer.writeAttribute(QStringLiteral("width"), QString::number(double(bounds.w), 'f', 3) + QStringLiteral("mm"));
    writer.writeAttribute(QStringLiteral("height"), QString::number(double(bounds.h), 'f', 3) + QStringLiteral("mm"));
    QStringList viewBox;
    for (const float v : {x, y, bounds.w, bounds.h})
        viewBox.append(QString::number(double(v), 'f', 6));
    writer.writeAttribute(QStringLiteral("viewBox"), viewBox.join(QLatin1Char(' ')));

    for (Shape* shape : std::as_const(lists.direct))
        writeShape(writer, shape);
    for (PathShape* path : std::as_const(lists.merged))
        writeShape(writer, path);
    writer.writeEndElement();
    writer.writeEndDocument();
    return true;
}

void SVGTranslator::collectShapes(Shape* shape, ExportLists& lists)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
        for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
            collectShapes(static_cast<Shape*>(node), lists);
        return;
    case ShapeKind::VirtualArray:
        for (std::unique_ptr<Shape>& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector()) {
            Shape* raw = copy.get();
            lists.owned.push_back(std::move(copy));
            collectShapes(raw, lists);
        }
        return;
    default:
        break;
    }
    if (keepFillShapes || !shape->cutSetting || !shape->cutSetting->HasFill()) {
        shape->loadSerial = nextId++;
        lists.direct.append(shape);
        return;
    }
    collectFillShape(shape, lists);
}

void SVGTranslator::collectFillShape(Shape* shape, ExportLists& lists)
{
    PathShape* outline = shape->GetPath();
    if (!outline)
        return;
    auto* copy = static_cast<PathShape*>(outline->Clone());
    lists.owned.emplace_back(copy);
    copy->cutSetting = shape->cutSetting;
    copy->loadSerial = shape->loadSerial;
    copy->SetTransform(shape->GetWorldTransform());
    copy->BakeTransform(0);
    if (!copy->HasMultipleSubpaths()) {
        lists.fill.append(copy);
        return;
    }
    QList<Shape*> pieces;
    copy->SplitSubpaths(pieces);
    for (Shape* piece : pieces) {
        lists.owned.emplace_back(piece);
        lists.fill.append(static_cast<PathShape*>(piece));
    }
}

void SVGTranslator::mergeFillPaths(ExportLists& lists)
{
    // Closed, flattened probes of every fill outline find which lie inside which.
    std::vector<std::unique_ptr<Shape>> probes;
    QHash<const Shape*, PathShape*> sourceOf;
    QList<Shape*> probeList;
    QSet<const CutSetting*> layers;
    for (PathShape* path : std::as_const(lists.fill)) {
        std::unique_ptr<Shape> copy(makePathCopy(path, outputTolerance()));
        if (!copy)
            continue;
        QList<Shape*> pieces;
        auto* flat = static_cast<PathShape*>(copy.get());
        if (flat->HasMultipleSubpaths())
            flat->SplitSubpaths(pieces);
        else
            pieces.append(copy.release());
        for (Shape* piece : pieces) {
            auto* probe = static_cast<PathShape*>(piece);
            probe->cutSetting = path->cutSetting;
            probe->CloseOpenEnds(kCloseDistance, false);
            probes.emplace_back(probe);
            sourceOf.insert(probe, path);
            probeList.append(probe);
        }
        layers.insert(path->cutSetting);
    }

    PathTree tree;
    tree.markShapes = false;
    tree.logTiming = false;
    tree.nestingSettings = layers; // outlines nest within their own layer only
    tree.build(probeList, true, false, false);

    // Each outermost outline takes every outline below it as further subpaths.
    QSet<PathShape*> used;
    auto appendNested = [&](auto& self, const PathTreeNode* node, PathShape* target) -> void {
        for (const PathTreeNode* child : node->children) {
            PathShape* source = sourceOf.value(child->shape);
            if (source && !used.contains(source)) {
                used.insert(source);
                target->AppendPath(*source);
            }
            self(self, child, target);
        }
    };
    for (const PathTreeNode* node : std::as_const(tree.nodes)) {
        PathShape* source = sourceOf.value(node->shape);
        if (node->parent || !node->path || !source || used.contains(source))
            continue;
        used.insert(source);
        appendNested(appendNested, node, source);
        lists.merged.append(source);
    }
    auto key = [](const PathShape* p) {
        return std::pair(p->cutSetting->priority, p->cutSetting->subLayers.first().type);
    };
    std::stable_sort(lists.merged.begin(), lists.merged.end(),
                     [&key](const PathShape* a, const PathShape* b) { return key(a) < key(b); });
}

void SVGTranslator::writeShape(QXmlStreamWriter& writer, Shape* shape) const
{
    switch (shape->GetType()) {
    case ShapeKind::Ellipse:
        writeEllipse(writer, shape);
        return;
    case ShapeKind::Rect:
        writeRect(writer, shape);
        return;
    case ShapeKind::Bitmap:
        writeImage(writer, shape);
        return;
    case ShapeKind::Model:
    case ShapeKind::Group:
    case ShapeKind::VirtualArray:
        return;
    default:
        writePath(writer, shape);
    }
}

void SVGTranslator::writeEllipse(QXmlStreamWriter& writer, Shape* shape) const
{
    const Point2 radii = static_cast<EllipseShape*>(shape)->halfSize;
    const bool circle = std::fabs(radii.x - radii.y) < kCircleTolerance;
    writer.writeStartElement(circle ? QStringLiteral("circle") : QStringLiteral("ellipse"));
    writeTransform(writer, shape);
    writeStyle(writer, shape);
    if (circle) {
        writer.writeAttribute(QStringLiteral("r"), compactText(radii.x));
    } else {
        writer.writeAttribute(QStringLiteral("rx"), compactText(radii.x));
        writer.writeAttribute(QStringLiteral("ry"), compactText(radii.y));
    }
    writer.writeAttribute(QStringLiteral("cx"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("cy"), QStringLiteral("0"));
    writeId(writer, shape);
    writer.writeEndElement();
}

void SVGTranslator::writeRect(QXmlStreamWriter& writer, Shape* shape) const
{
    const auto* rect = static_cast<RectShape*>(shape);
    // Concave corners have no rectangle element of their own.
    if (rect->cornerRadius < 0.0f) {
        writePath(writer, shape);
        return;
    }
    const Point2 half = rect->halfSize;
    writer.writeStartElement(QStringLiteral("rect"));
    writeTransform(writer, shape);
    writeStyle(writer, shape);
    writeId(writer, shape);
    writer.writeAttribute(QStringLiteral("x"), compactText(-half.x));
    writer.writeAttribute(QStringLiteral("y"), compactText(-half.y));
    writer.writeAttribute(QStringLiteral("width"), compactText(2.0f * half.x));
    writer.writeAttribute(QStringLiteral("height"), compactText(2.0f * half.y));
    if (rect->cornerRadius != 0.0f)
        writer.writeAttribute(QStringLiteral("rx"), compactText(rect->cornerRadius));
    writer.writeEndElement();
}

void SVGTranslator::writePath(QXmlStreamWriter& writer, Shape* shape) const
{
    QByteArray data;
    if (const PathShape* path = shape->GetPath()) {
        int subpathStart = -1;
        const auto start = [&](const PathPrim& prim) {
            const PathVert& from = path->verts.at(prim.p0);
            data += 'M' + joinCompact({from.vx, from.vy});
            subpathStart = prim.p0;
        };
        const auto step = [&](const PathPrim& prim, bool) {
            const PathVert& from = path->verts.at(prim.p0);
            const PathVert& to = path->verts.at(prim.p1);
            if (prim.isBezier())
                data += 'C' + joinCompact({from.c0x, from.c0y, to.c1x, to.c1y, to.vx, to.vy});
            else if (prim.p0 != prim.p1)
                data += 'L' + joinCompact({to.vx, to.vy});
            if (prim.p1 == subpathStart)
                data += 'z';
        };
        pathops::walkSubPaths(path->prims, pathops::SubPathPrims::All, start, step);
    }
    writer.writeStartElement(QStringLiteral("path"));
    writeTransform(writer, shape);
    writeStyle(writer, shape);
    writeId(writer, shape);
    writer.writeAttribute(QStringLiteral("d"), QString::fromLatin1(data));
    writer.writeEndElement();
}

void SVGTranslator::writeImage(QXmlStreamWriter& writer, Shape* shape) const
{
    auto* bitmap = static_cast<BitmapShape*>(shape);
    QImage picture = bitmap->sourceImage;
    if (bitmap->cropShape && !picture.isNull()) {
        MaskRenderContext context;
        context.image = picture;
        context.cropShape = bitmap->cropShape;
        context.bitmap = bitmap;
        const QImage masked = renderMaskedImage(context, false);
        QImage white(masked.size(), QImage::Format_ARGB32);
        white.fill(Qt::white);
        white.setDotsPerMeterX(masked.dotsPerMeterX());
        white.setDotsPerMeterY(masked.dotsPerMeterY());
        QPainter(&white).drawImage(0, 0, masked);
        picture = white;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    writer.writeStartElement(QStringLiteral("image"));
    writeTransform(writer, shape);
    writer.writeAttribute(QStringLiteral("x"), compactText(-bitmap->halfWidth));
    writer.writeAttribute(QStringLiteral("y"), compactText(-bitmap->halfHeight));
    writer.writeAttribute(QStringLiteral("width"), compactText(2.0f * bitmap->halfWidth));
    writer.writeAttribute(QStringLiteral("height"), compactText(2.0f * bitmap->halfHeight));
    writeId(writer, shape);
    writer.writeAttribute(QStringLiteral("xlink:href"),
                          QString::fromLatin1("data:image/png;base64," + png.toBase64()));
    writer.writeEndElement();
}

void SVGTranslator::writeTransform(QXmlStreamWriter& writer, const Shape* shape) const
{
    XForm flip;
    flip.scale(deviceMirrorX() ? -1.0f : 1.0f, deviceMirrorY() ? 1.0f : -1.0f);
    const XForm t = shape->GetWorldTransform() * flip;
    if (t.isIdentity())
        return;
    QByteArray value;
    if (t.m11 == 1.0f && t.m12 == 0.0f && t.m21 == 0.0f && t.m22 == 1.0f)
        value = "translate(" + joinCompact({t.dx, t.dy}) + ')';
    else
        value = "matrix(" + joinCompact({t.m11, t.m12, t.m21, t.m22, t.dx, t.dy}) + ')';
    writer.writeAttribute(QStringLiteral("transform"), QString::fromLatin1(value));
}

void SVGTranslator::writeStyle(QXmlStreamWriter& writer, const Shape* shape) const
{
    const CutSetting* layer = shape->cutSetting;
    if (!layer)
        return;
    const QColor colour = layer->layer ? layer->layer->color : QColor(Qt::black);
    const bool fill = layer->HasFill();
    const bool stroke = !fill && (layer->HasLine() || layer->IsTool());
    QString style = QStringLiteral("stroke:");
    if (stroke) {
        float angle = 0.0f;
        float shear = 0.0f;
        Point2 translation;
        Point2 scale;
        shape->GetWorldTransform().decompose(angle, translation, scale, shear);
        const float width = kStrokeWidth / std::max(0.0001f, std::min(std::fabs(scale.x), std::fabs(scale.y)));
        style += hexColour(colour) + QStringLiteral(";stroke-width:") + QString::number(double(width), 'f', 6)
            + QStringLiteral("mm;");
    } else {
        style += QStringLiteral("none;");
    }
    style += QStringLiteral("fill:");
    style += fill ? hexColour(colour) + QStringLiteral(";fill-rule:evenodd") : QStringLiteral("none");
    if (!layer->doOutput)
        style += QStringLiteral(";display:none");
    writer.writeAttribute(QStringLiteral("style"), style);
}

void SVGTranslator::writeId(QXmlStreamWriter& writer, const Shape* shape) const
{
    if (writeIds)
        writer.writeAttribute(QStringLiteral("id"), QString::number(shape->loadSerial));
}
