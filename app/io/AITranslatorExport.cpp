#include "io/AITranslator.h"

#include "io/CheckedWrite.h"

#include "theme/BuildVersion.h"

#include "base/RenderPreferences.h"
#include "cutsettings/LayerRecord.h"
#include "document/ProjectDocument.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Points per millimetre (72 / 25.4), in single precision.
constexpr float kPointsPerMm = 2.8346457f;

// Path and colour numbers: 8 significant digits; bounding boxes 6.
QByteArray number(double value, int digits = 8)
{
    return QByteArray::number(value, 'g', digits);
}

// The output scale per axis: points, negated where the device mirrors. The
// products are formed in double, so 10 mm is written as 28.346457.
QPointF outputScale()
{
    const double points = kPointsPerMm;
    return {deviceMirrorX() ? -points : points, deviceMirrorY() ? -points : points};
}

// The smallest and largest value; (0, 0) for none.
std::pair<double, double> span(const QList<double>& values)
{
    if (values.isEmpty())
        return {0.0, 0.0};
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    return {*low, *high};
}

const char* const kProlog = "%%BeginProlog\n"
                            "%%IncludeResource: procset Adobe_level2_AI5 1.2 0\n"
                            "%%IncludeResource: procset Adobe_typography_AI5 1.0 1\n"
                            "%%IncludeResource: procset Adobe_ColorImage_AI6 1.1 0\n"
                            "%%IncludeResource: procset Adobe_Illustrator_AI5 1.2 0\n"
                            "%%IncludeResource: procset Adobe_cshow 2.0 8\n"
                            "%%EndProlog\n"
                            "%%BeginSetup\n"
                            "Adobe_level2_AI5 /initialize get exec\n"
                            "Adobe_cshow /initialize get exec\n"
                            "Adobe_Illustrator_AI5_vars Adobe_Illustrator_AI5 Adobe_typography_AI5 /initialize get exec\n"
                            "Adobe_ColorImage_AI6 /initialize get exec\n"
                            "Adobe_Illustrator_AI5 /initialize get exec\n"
                            "%%EndSetup\n"
                            "%AI5_BeginLayer\n"
                            "1 1 1 1 0 0 0 0 0 0 Lb\n"
                            "(Layer 1) Ln\n";

const char* const kGraphicsState = "1 XR\n"
                                   "0 A\n"
                                   "0 O\n"
                                   "0 J 0 j 1 w 10 M []0 d\n";

const char* const kTrailer = "LB\n"
                             "%AI5_EndLayer--\n"
                             "%%PageTrailer\n"
                             "gsave annotatepage grestore showpage\n"
                             "%%Trailer\n"
                             "Adobe_Illustrator_AI5 /terminate get exec\n"
                             "Adobe_ColorImage_AI6 /terminate get exec\n"
                             "Adobe_typography_AI5 /terminate get exec\n"
                             "Adobe_cshow /terminate get exec\n"
                             "Adobe_level2_AI5 /terminate get exec\n"
                             "%%EOF\n";

} // namespace

QString singleLineComment(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            clean.append(c);
    }
    return clean;
}

bool AITranslator::Export(const QList<Shape*>& shapes, QIODevice* device)
{
    if (shapes.isEmpty() || !device)
        return false;
    if (!writeHeader(shapes, device) || !writeAllBytes(device, kGraphicsState))
        return false;
    for (Shape* shape : shapes) {
        if (shape && !writeShape(shape, device))
            return false;
    }
    return writeAllBytes(device, kTrailer);
}

bool AITranslator::writeHeader(const QList<Shape*>& shapes, QIODevice* device)
{
    // The shapes' bounds with both corners mapped; a mirrored axis swaps them.
    const QPointF scale = outputScale();
    QList<double> xs;
    QList<double> ys;
    for (Shape* shape : shapes) {
        if (!shape)
            continue;
        const Rect2 b = shape->Bounds();
        xs << double(b.x) * scale.x() << (double(b.x) + b.w) * scale.x();
        ys << double(b.y) * scale.y() << (double(b.y) + b.h) * scale.y();
    }
    const auto [llx, urx] = span(xs);
    const auto [lly, ury] = span(ys);
    const QString title = projectFileName.isEmpty() ? QString() : QFileInfo(projectFileName).fileName();
    QByteArray text = "%!PS-Adobe-3.0\n";
    text += "%%Creator: " + singleLineComment(appDisplayName()).toUtf8() + '\n';
    text += "%%Title: " + singleLineComment(title).toUtf8() + '\n';
    text += "%%BoundingBox: " + QByteArray::number(qint64(std::floor(llx))) + ' '
        + QByteArray::number(qint64(std::floor(lly))) + ' ' + QByteArray::number(qint64(std::ceil(urx))) + ' '
        + QByteArray::number(qint64(std::ceil(ury))) + '\n';
    text += "%%HiResBoundingBox: " + number(llx, 6) + ' ' + number(lly, 6) + ' ' + number(urx, 6) + ' '
        + number(ury, 6) + '\n';
    text += "%%DocumentProcessColors: Cyan Magenta Yellow Black\n"
            "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.2 0\n"
            "%%+ procset Adobe_typography_AI5 1.0 1\n"
            "%%+ procset Adobe_ColorImage_AI6 1.1 0\n"
            "%%+ procset Adobe_Illustrator_AI5 1.2 0\n"
            "%%+ procset Adobe_cshow 2.0 8\n"
            "%AI3_ColorUsage: Color\n"
            "%AI3_DocumentPreview: None\n"
            "%AI5_NumLayers: 1\n"
            "%AI5_FileFormat 2.0\n"
            "%%EndComments\n";
    text += kProlog;
    return writeAllBytes(device, text);
}

bool AITranslator::writeShape(Shape* shape, QIODevice* device)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
        for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next) {
            if (!writeShape(static_cast<Shape*>(node), device))
                return false;
        }
        return true;
    case ShapeKind::VirtualArray:
        for (const std::unique_ptr<Shape>& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector()) {
            if (!writeShape(copy.get(), device))
                return false;
        }
        return true;
    case ShapeKind::Bitmap:
        return true;
    default:
        break;
    }
    const PathShape* path = shape->GetPath();
    if (!path || path->verts.size() < 2 || path->prims.isEmpty())
        return true;

    QByteArray text;
    if (const LayerRecord* layer = shape->LayerRecord()) {
        const QColor cmyk = layer->color.toCmyk();
        for (const float component : {cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF()})
            text += number(double(component)) + ' ';
        text += "K\n";
    }
    const QPointF scale = outputScale();
    const XForm w = shape->GetWorldTransform();
    auto point = [&](float x, float y) {
        const double px = double(w.m11) * x + double(w.m21) * y + double(w.dx);
        const double py = double(w.m12) * x + double(w.m22) * y + double(w.dy);
        return number(px * scale.x()) + ' ' + number(py * scale.y());
    };
    const auto start = [&](const PathPrim& prim) {
        const PathVert& from = path->verts.at(prim.p0);
        text += point(from.vx, from.vy) + " m\n";
    };
    const auto step = [&](const PathPrim& prim, bool) {
        const PathVert& from = path->verts.at(prim.p0);
        const PathVert& to = path->verts.at(prim.p1);
        if (prim.isBezier())
            text += point(from.c0x, from.c0y) + ' ' + point(to.c1x, to.c1y) + ' ' + point(to.vx, to.vy) + " C\n";
        else
            text += point(to.vx, to.vy) + " L\n";
    };
    const auto end = [&](bool closed) { text += closed ? "s\n" : "S\n"; };
    pathops::walkSubPaths(path->prims, pathops::SubPathPrims::All, start, step, end);
    return writeAllBytes(device, text);
}
