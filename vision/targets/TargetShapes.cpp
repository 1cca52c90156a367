#include "targets/TargetShapes.h"

#include "shapes/path/PathShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int arcSteps = 64; // segments of a quarter arc

void place(Shape* shape, CutSetting* layer, const XForm& transform)
{
    shape->cutSetting = layer;
    shape->SetTransform(transform);
}

// A quarter arc from angle 0 to pi/2; closed through the origin when filled.
PathShape* quarterArc(float radius, bool closed)
{
    PathGeometry g;
    for (int j = 0; j <= arcSteps; ++j) {
        const double a = j * std::numbers::pi / (2.0 * arcSteps);
        g.verts << PathVert(Point2{float(radius * std::cos(a)), float(radius * std::sin(a))});
    }
    if (closed)
        g.verts << PathVert(Point2{0.0f, 0.0f});
    for (int j = 0; j + 1 < int(g.verts.size()); ++j)
        g.prims << PathPrim(PathPrim::Line, j, j + 1);
    if (closed)
        g.prims << PathPrim(PathPrim::Line, int(g.verts.size()) - 1, 0);
    auto* path = new PathShape;
    path->setGeometry(std::move(g), true);
    return path;
}

} // namespace

int fiducialArcRadius(float size)
{
    return int(size * 0.4f);
}

PathShape* makeLinesShape(CutSetting* layer, const XForm& transform, const QList<QPair<Point2, Point2>>& lines)
{
    PathGeometry g;
    for (const auto& [from, to] : lines) {
        const int first = int(g.verts.size());
        g.verts << PathVert(from) << PathVert(to);
        g.prims << PathPrim(PathPrim::Line, first, first + 1);
    }
    auto* path = new PathShape;
    path->setGeometry(std::move(g), true);
    place(path, layer, transform);
    return path;
}

void addCrossShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, float size)
{
    const float r = size / 2.0f;
    list << makeLinesShape(layer, transform, {{{r, 0.0f}, {-r, 0.0f}}, {{0.0f, r}, {0.0f, -r}}});
}

void addFiducialSymbol(QList<Shape*>& list, CutSetting* lineLayer, CutSetting* fillLayer, const XForm& transform,
                       float size, bool filled)
{
    addCrossShape(list, lineLayer, transform, size);
    const float radius = float(fiducialArcRadius(size));
    XForm turned;
    turned.rotate(float(std::numbers::pi));
    for (const XForm& xf : {transform, turned * transform}) {
        PathShape* arc = quarterArc(radius, filled);
        place(arc, filled ? fillLayer : lineLayer, xf);
        list << arc;
    }
}

TextShape* addLabelShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, const QString& fontFamily,
                         const QString& text, float height, int hAlign, int vAlign)
{
    auto* label = new TextShape;
    label->font = FontRegistry::instance().findFont(fontFamily);
    label->height = height;
    label->alignH = hAlign;
    label->alignV = vAlign;
    label->SetText(text);
    place(label, layer, transform);
    list << label;
    return label;
}
