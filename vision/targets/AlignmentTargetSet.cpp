#include "targets/AlignmentTargetSet.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "render/ShapeImageRenderer.h"
#include "render/ShapePrintHandler.h"
#include "shapes/BarCodeShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "targets/TargetShapes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int aprilTagBarCodeType = 259;
constexpr int ringCount = 8;

XForm at(const QPointF& p)
{
    return XForm(Point2{float(p.x()), float(p.y())});
}

Point2 pt(double x, double y)
{
    return {float(x), float(y)};
}

} // namespace

AlignmentTargetSet::~AlignmentTargetSet()
{
    clear();
}

void AlignmentTargetSet::clear()
{
    qDeleteAll(shapes);
    shapes.clear();
}

void AlignmentTargetSet::useTargetLayers()
{
    if (lineLayer)
        lineLayer->setLayer(layerColorAt(0));
    if (fillLayer)
        fillLayer->setLayer(layerColorAt(1));
}

void AlignmentTargetSet::updateBounds()
{
    if (shapes.isEmpty()) {
        const UserDevice* device = currentDevice();
        bounds = device ? Rect2(0.0f, 0.0f, device->Width, device->Height) : Rect2();
        return;
    }
    shapesBounds(shapes, bounds);
}

void AlignmentTargetSet::buildForPattern(const AlignmentPattern& pattern, int markMode)
{
    clear();
    switch (pattern.kind) {
    case AlignmentPattern::CornerFiducials:
        addFiducialTargets(pattern, markMode, false);
        break;
    case AlignmentPattern::CornerFiducialsWithTags:
        addFiducialTargets(pattern, markMode, true);
        break;
    case AlignmentPattern::HeadTagGrid:
        addHeadTagTargets(pattern);
        break;
    case AlignmentPattern::RingsAndGrid:
        addRingTargets(pattern);
        break;
    default:
        break;
    }
    updateBounds();
}

void AlignmentTargetSet::addTagShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, float size,
                                     int id) const
{
    if (outlineTags) {
        const float r = float(0.5 + tagOutlineReach) * size;
        list << makeLinesShape(layer, transform,
                               {{{-r, -r}, {r, -r}}, {{r, -r}, {r, r}}, {{r, r}, {-r, r}}, {{-r, r}, {-r, -r}}});
    }
    auto* tag = new BarCodeShape;
    tag->SetBarCodeType(aprilTagBarCodeType);
    tag->textEval = 0;
    tag->content = QByteArray::number(id);
    tag->SetSize({size, size});
    tag->cutSetting = layer;
    tag->SetTransform(transform);
    list << tag;
}

void AlignmentTargetSet::addCornerMarks(const PatternFrame& frame)
{
    const double b = frame.b;
    for (int k = 0; k < 4; ++k) {
        const QPointF d = frame.inward(k);
        shapes << makeLinesShape(lineLayer, at(frame.centre + frame.corner(k)),
                                 {{pt(0.0, d.y() * b / 2), pt(-d.x() * b, d.y() * b / 2)},
                                  {pt(d.x() * b / 2, 0.0), pt(d.x() * b / 2, -d.y() * b)}});
    }
}

void AlignmentTargetSet::addCornerGroup(const PatternFrame& frame, int k, bool withTags)
{
    const double b = frame.b;
    const QPointF d = frame.inward(k);
    const QPointF symbolAt = d * (b / 2.0);
    QList<Shape*> children;
    // Scaled so that the arcs of all four symbols face the same way.
    const XForm symbol(float(d.x() * frame.l), 0.0f, 0.0f, float(d.y() * frame.m), float(symbolAt.x()),
                       float(symbolAt.y()));
    addFiducialSymbol(children, lineLayer, fillLayer, symbol, float(b), false);
    if (withTags) {
        addTagShape(children, fillLayer, at(symbolAt + frame.firstTagOffset(k)), float(b), fiducialFirstTagId + 2 * k);
        addTagShape(children, fillLayer, at(symbolAt + frame.secondTagOffset(k)), float(b),
                    fiducialFirstTagId + 2 * k + 1);
    }
    const QPointF along = withTags && frame.w > frame.h ? QPointF(0.0, 1.5 * b * d.y()) : QPointF(1.5 * b * d.x(), 0.0);
    TextShape* label = addLabelShape(children, lineLayer, at(symbolAt + along), fontFamily, QString::number(k + 1),
                                     float(b), 1, 2);
    label->SetTransform(at(symbolAt + along + QPointF(0.0, frame.m * 0.5 * label->height)));

    auto* group = new GroupShape;
    group->cutSetting = fillLayer;
    group->SetTransform(at(frame.centre + frame.corner(k)));
    for (Shape* child : children)
        group->AddChild(child, false);
    shapes << group;
}

void AlignmentTargetSet::addFiducialTargets(const AlignmentPattern& pattern, int markMode, bool withTags)
{
    useTargetLayers();
    const PatternFrame frame(pattern);
    if (markMode > 0)
        addCornerMarks(frame);
    if (markMode < 2)
        for (int k = 0; k < 4; ++k)
            addCornerGroup(frame, k, withTags);
}

void AlignmentTargetSet::addHeadTagTargets(const AlignmentPattern& pattern)
{
    useTargetLayers();
    const PatternFrame frame(pattern);
    addCrossShape(shapes, lineLayer, at(frame.centre), frame.b);
    QList<Shape*> tags;
    for (int i = 0; i < headGridCells; ++i)
        if (i != headGridCentreCell)
            addTagShape(tags, fillLayer, at(frame.gridCell(i)), float(frame.b), headGridFirstId + i);
    auto* group = new GroupShape;
    group->cutSetting = fillLayer;
    group->SetTransform(at(frame.centre));
    for (Shape* tag : tags)
        group->AddChild(tag, false);
    shapes << group;
}

void AlignmentTargetSet::addRingTargets(const AlignmentPattern& pattern)
{
    useTargetLayers();
    const PatternFrame frame(pattern);
    double c = std::min(frame.w, frame.h) / 60.0;
    if (c <= 0.0)
        c = 1.0;
    const double radius = 25.0 * c;
    const double p = radius / ringCount;
    const XForm centre = at(frame.centre);
    for (int i = 1; i <= ringCount; ++i) {
        auto* ring = new EllipseShape;
        ring->SetSize(pt(i * p, i * p));
        ring->cutSetting = lineLayer;
        ring->SetTransform(centre);
        shapes << ring;
    }
    const double sx = frame.sx;
    const double sy = frame.sy;
    const float labelHeight = float(4.0 * c);
    addLabelShape(shapes, fillLayer, at(frame.centre + QPointF(0.0, sy * c)), fontFamily, QStringLiteral("0"),
                  labelHeight, 1, 1);
    addLabelShape(shapes, fillLayer, at(frame.centre + QPointF(p + 0.75 * sx, sy * c)), fontFamily,
                  QStringLiteral("1"), labelHeight, 1, 1);
    addLabelShape(shapes, fillLayer, at(frame.centre + QPointF(0.25 * sx * sy, (c - 0.5 - sx * p) * sy)), fontFamily,
                  QStringLiteral("2"), labelHeight, 1, 1);
    const float r = float(radius);
    shapes << makeLinesShape(lineLayer, centre, {{{0.0f, -r}, {0.0f, r}}, {{-r, 0.0f}, {r, 0.0f}}});
    for (int j = 1; j < ringCount; ++j) {
        const float u = float(j * p);
        shapes << makeLinesShape(lineLayer, centre,
                                 {{{u, -r}, {u, r}}, {{-u, -r}, {-u, r}}, {{-r, u}, {r, u}}, {{-r, -u}, {r, -u}}});
    }
    if (frame.w > 0.0 && frame.h > 0.0) {
        const double hw = frame.w / 2.0;
        const double hh = frame.h / 2.0;
        for (const QPointF& corner : {QPointF(-hw, -hh), QPointF(hw, -hh), QPointF(hw, hh), QPointF(-hw, hh)})
            addCrossShape(shapes, lineLayer, at(frame.centre + corner), frame.b);
    }
}

void AlignmentTargetSet::print()
{
    QList<Shape*> printed = std::move(shapes);
    shapes.clear();
    printShapesThroughHandler(printed, bounds);
    qDeleteAll(printed);
}

QImage targetPreviewImage(const AlignmentTargetSet& target, int targetMode)
{
    const float longer = std::max(target.bounds.w, target.bounds.h);
    if (target.shapes.isEmpty() || !(longer > 0.0f))
        return {};
    ShapeImageRenderer renderer;
    renderer.dpi = int(400.0f / longer * 25.4f);
    renderer.colour = Qt::black;
    renderer.renderMode = 0;
    QImage image = renderShapesToImage(renderer, target.shapes);
    if (image.isNull() || (targetMode != 1 && targetMode != 2))
        return image;
    renderer.renderMode = 1;
    const QImage fills = renderShapesToImage(renderer, target.shapes);
    QPainter painter(&image);
    painter.drawImage(0, 0, fills);
    return image;
}
