// Writes the camera alignment targets (resources/misc/alignmenttargets.qvpj)
// with the program's own project writer: one group centred on the origin of
// four corner marks at (-90, 90), (90, 90), (90, -90) and (-90, -90) mm, each
// two filled quarter discs of radius 7.5 on layer 0 (a fill) with a circle
// of radius 10.5, a 21 mm cross and its number on layer 1 (a line), and two
// centre rings of radius 5.5 and 10.5 on layer 1. The numbers are drawn as
// strokes, so the targets need no font. Run through
// scripts/make-alignment-targets-project.
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace {

constexpr int fillLayer = 0;
constexpr int lineLayer = 1;
constexpr float markOffset = 90.0f;
constexpr float discRadius = 7.5f;
constexpr float ringRadius = 10.5f;
constexpr float innerRingRadius = 5.5f;
constexpr float crossHalf = 10.5f;
constexpr int arcSteps = 24; // per quarter disc: under 0.01 mm from the true arc

CutSetting* layer(int index)
{
    return layerSettingAt(index, false);
}

template <typename S>
S* onLayer(S* shape, int index)
{
    shape->cutSetting = layer(index);
    return shape;
}

PathShape* polyline(const QList<Point2>& points, bool closed)
{
    auto* path = new PathShape;
    for (const Point2& p : points)
        path->verts.append(PathVert(p));
    for (int i = 0; i + 1 < points.size(); ++i)
        path->prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed)
        path->prims.append(PathPrim(PathPrim::Line, int(points.size()) - 1, 0));
    return path;
}

// The filled quarter between startDegrees and startDegrees + 90 (y up).
PathShape* quarterDisc(Point2 centre, float startDegrees)
{
    QList<Point2> points{centre};
    for (int k = 0; k <= arcSteps; ++k) {
        const double a = (startDegrees + 90.0 * k / arcSteps) * std::numbers::pi / 180.0;
        points.append(Point2(centre.x + float(discRadius * std::cos(a)), centre.y + float(discRadius * std::sin(a))));
    }
    return onLayer(polyline(points, true), fillLayer);
}

EllipseShape* ring(Point2 centre, float radius)
{
    auto* circle = new EllipseShape;
    circle->SetSize(Point2(radius, radius));
    circle->SetTransform(XForm(1, 0, 0, 1, centre.x, centre.y));
    return onLayer(circle, lineLayer);
}

// The digit's strokes in a 4 x 6 mm box whose lower left corner is at.
QList<QList<Point2>> digitStrokes(int digit, Point2 at)
{
    auto p = [at](float u, float v) { return Point2(at.x + u, at.y + v); };
    switch (digit) {
    case 1: return {{p(1, 4.5f), p(2, 6), p(2, 0)}, {p(1, 0), p(3, 0)}};
    case 2: return {{p(0, 6), p(4, 6), p(4, 3), p(0, 3), p(0, 0), p(4, 0)}};
    case 3: return {{p(0, 6), p(4, 6), p(4, 0), p(0, 0)}, {p(1, 3), p(4, 3)}};
    default: return {{p(3, 0), p(3, 6), p(0, 2), p(4, 2)}};
    }
}

GroupShape* cornerMark(Point2 centre, int number, Point2 numberAt)
{
    auto* mark = onLayer(new GroupShape, fillLayer);
    // The quarters meet at the centre, so a click there is easy to place.
    mark->AddChild(quarterDisc(centre, 0.0f), false);
    mark->AddChild(quarterDisc(centre, 180.0f), false);
    mark->AddChild(ring(centre, ringRadius), false);
    mark->AddChild(onLayer(polyline({Point2(centre.x - crossHalf, centre.y), Point2(centre.x + crossHalf, centre.y)},
                                    false), lineLayer), false);
    mark->AddChild(onLayer(polyline({Point2(centre.x, centre.y - crossHalf), Point2(centre.x, centre.y + crossHalf)},
                                    false), lineLayer), false);
    for (const QList<Point2>& stroke : digitStrokes(number, numberAt))
        mark->AddChild(onLayer(polyline(stroke, false), lineLayer), false);
    return mark;
}

GroupShape* targets()
{
    auto* group = onLayer(new GroupShape, fillLayer);
    // Numbered 1 to 4 around the square; each number sits outside its circle,
    // towards the pattern's outside.
    const struct {
        Point2 centre;
        Point2 numberAt;
    } marks[] = {
        {{-markOffset, markOffset}, {-markOffset - 18.0f, markOffset + 8.0f}},
        {{markOffset, markOffset}, {markOffset + 14.0f, markOffset + 8.0f}},
        {{markOffset, -markOffset}, {markOffset + 14.0f, -markOffset - 14.0f}},
        {{-markOffset, -markOffset}, {-markOffset - 18.0f, -markOffset - 14.0f}},
    };
    for (int k = 0; k < 4; ++k)
        group->AddChild(cornerMark(marks[k].centre, k + 1, marks[k].numberAt), false);
    group->AddChild(ring(Point2(0, 0), innerRingRadius), false);
    group->AddChild(ring(Point2(0, 0), ringRadius), false);
    return group;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: MakeAlignmentTargetsProject OUTPUT.qvpj\n";
        return 2;
    }
    layer(fillLayer)->Params().type = CutType_Scan;
    layer(lineLayer)->Params().type = CutType_Cut;
    ProjectDocument document;
    GroupShape* group = targets();
    document.AddShape(group, true);
    group->Update();
    const ProjectFileResult saved = saveProjectFile(document, QString::fromLocal8Bit(argv[1]), QString());
    if (!saved.ok) {
        err << "cannot write " << argv[1] << ": " << saved.error << "\n";
        return 1;
    }
    return 0;
}
