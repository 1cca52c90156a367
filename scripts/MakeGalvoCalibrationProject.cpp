// Writes the galvo lens calibration project (resources/misc/GalvoCalibration.qvpj2)
// with the program's own project writer: in a nominal field of 100 x 100
// units centred at (50, 50), the centre cross, the orientation mark (an "F"
// with a hooked bar, which no mirror or quarter turn maps onto itself) in the
// corner of large x and large y, the four box edges and the boundary
// rectangle on tool layer T1, in that order. Run through
// scripts/make-galvo-calibration-project.
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr int firstColourLayer = 0;
constexpr int toolLayerT1 = 30;

PathShape* line(const Point2& from, const Point2& to)
{
    auto* path = new PathShape;
    path->verts.append(PathVert(from));
    path->verts.append(PathVert(to));
    path->prims.append(PathPrim(PathPrim::Line, 0, 1));
    return path;
}

GroupShape* group(std::initializer_list<PathShape*> children)
{
    auto* shape = new GroupShape;
    for (PathShape* child : children) {
        child->cutSetting = layerSettingAt(firstColourLayer, false);
        shape->AddChild(child, false);
    }
    shape->cutSetting = layerSettingAt(firstColourLayer, false);
    return shape;
}

// The mark in its own units (0 to 10 each way), placed at x 80 to 95 and y 80
// to 95.5.
Point2 mark(float u, float v)
{
    return {80.0f + 1.5f * u, 80.0f + 1.55f * v};
}

GroupShape* orientationMark()
{
    auto* spine = new PathShape;
    for (const Point2& p : {mark(0, 0), mark(0, 10), mark(10, 10)})
        spine->verts.append(PathVert(p));
    spine->prims.append(PathPrim(PathPrim::Line, 0, 1));
    spine->prims.append(PathPrim(PathPrim::Line, 1, 2));
    // The middle bar ends in a hook bent downwards: one line, one Bezier.
    auto* bar = new PathShape;
    bar->verts.append(PathVert(mark(0, 5.3f)));
    bar->verts.append(PathVert(mark(6, 5.3f), mark(7.5f, 5.3f), mark(6, 5.3f)));
    bar->verts.append(PathVert(mark(7.5f, 3), mark(7.5f, 3), mark(7.5f, 4.5f)));
    bar->prims.append(PathPrim(PathPrim::Line, 0, 1));
    bar->prims.append(PathPrim(PathPrim::Bezier, 1, 2));
    return group({spine, bar});
}

PathShape* edge(const Point2& from, const Point2& to)
{
    PathShape* path = line(from, to);
    path->cutSetting = layerSettingAt(firstColourLayer, false);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: MakeGalvoCalibrationProject OUTPUT.qvpj2\n";
        return 2;
    }
    ProjectDocument document;
    document.AddShape(group({line({50, 100}, {50, 0}), line({0, 50}, {100, 50})}), false);
    document.AddShape(orientationMark(), false);
    document.AddShape(edge({100, 0}, {0, 0}), false);
    document.AddShape(edge({0, 0}, {0, 100}), false);
    document.AddShape(edge({0, 100}, {100, 100}), false);
    document.AddShape(edge({100, 100}, {100, 0}), false);
    auto* boundary = new RectShape;
    boundary->SetSize(Point2(50, 50));
    boundary->SetTransform(XForm(1, 0, 0, 1, 50, 50));
    boundary->cutSetting = layerSettingAt(toolLayerT1, false);
    document.AddShape(boundary, false);
    for (MinNode* node = document.shapes.head; node; node = node->next)
        static_cast<Shape*>(node)->Update();
    const ProjectFileResult saved = saveProjectFile(document, QString::fromLocal8Bit(argv[1]), QString());
    if (!saved.ok) {
        err << "cannot write " << argv[1] << ": " << saved.error << "\n";
        return 1;
    }
    return 0;
}
