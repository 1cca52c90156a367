#pragma once

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/GroupShape.h"

#include <QList>

#include <cmath>
#include <memory>

// Measures and builders shared by the tests of the shape operations.
namespace opsfix {

// The path leaves of a result (a path, or a group of paths), in child order.
inline QList<PathShape*> leafPaths(Shape* shape)
{
    QList<PathShape*> out;
    if (!shape)
        return out;
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            out.append(leafPaths(static_cast<Shape*>(c)));
    } else if (shape->GetType() == ShapeKind::Path) {
        out.append(static_cast<PathShape*>(shape));
    }
    return out;
}

// Outer outlines count positive and holes negative, so the sum is the area covered.
inline double netArea(Shape* shape)
{
    double sum = 0.0;
    for (PathShape* p : leafPaths(shape))
        sum += p->SignedArea();
    return std::abs(sum);
}

inline double netArea(const QList<Shape*>& shapes)
{
    double sum = 0.0;
    for (Shape* s : shapes)
        sum += netArea(s);
    return sum;
}

// A path on vector layer `layer` (a raw pointer for lists that take ownership).
inline PathShape* onLayer(std::unique_ptr<PathShape> path, int layer)
{
    path->cutSetting = layerSettingAt(layer, false);
    return path.release();
}

inline PathShape* rectPath(float x, float y, float w, float h, int layer)
{
    return onLayer(pathfix::polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true), layer);
}

inline PathShape* linePath(Point2 a, Point2 b, int layer)
{
    return onLayer(pathfix::polyline({a, b}, false), layer);
}

// Makes vector layer `layer` a fill layer.
inline void makeFillLayer(int layer)
{
    CutSetting* setting = layerSettingAt(layer, false);
    setting->subLayers[0].type = CutType_Scan;
}

} // namespace opsfix
