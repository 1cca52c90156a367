#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

#include <QHash>
#include <QList>

#include <functional>

class CutSetting;
class PathShape;
class Shape;
struct LayerRecord;

// Where the shapes that share a layer come from. The open document installs
// its list; without one a shape regenerates its own tabs alone.
using LayerShapesSource = std::function<QList<Shape*>(const LayerRecord*)>;
void setLayerShapesSource(LayerShapesSource source);
// The shapes whose tabs a regeneration for this shape's layer rebuilds.
QList<Shape*> layerShapes(Shape* shape);

// One run of automatic tab generation for the shapes of a layer: collects
// their flattened outlines, then places tabs along each by count or by
// spacing and stores them in the owning shape's active set.
class TabGenerator
{
public:
    // Caps that keep a bad parameter from making millions of tabs.
    static constexpr int maxTabsPerOutline = 1000;
    static constexpr float minTabSpacing = 0.1f; // mm

    explicit TabGenerator(CutSetting* setting);
    ~TabGenerator();
    TabGenerator(const TabGenerator&) = delete;
    TabGenerator& operator=(const TabGenerator&) = delete;

    void Run();
    // Walks the path from its start: a tab at h (or at 0 when h is 0), then
    // every e. Points come back mapped by inverse (into the shape's frame).
    QList<Point2> PlaceTabs(PathShape* path, float e, float h, const XForm& inverse) const;
    void ClearPaths();

    CutSetting* cutSetting;
    QList<Shape*> shapes;
    QList<PathShape*> paths; // owned
    QHash<PathShape*, Shape*> owners;
    bool skipInner = false;
    bool useSpacing = true;
    float spacing = 50.0f;
    int count = -1;
    int countMax = 0;
    bool limitMax = false;

private:
    void readParameters();
    // Step and first offset for a path of length L; false: no tabs on it.
    bool stepFor(double length, float& e, float& h) const;
};
