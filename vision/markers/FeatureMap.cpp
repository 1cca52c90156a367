#include "markers/FeatureMap.h"

#include "base/RenderPreferences.h"

void setFeaturePoint(FeatureMap& map, const QPointF& point, const QString& name)
{
    map.insert(name, {point});
}

void addFiducialMarker(FeatureMap& map, const QPointF& point, int n)
{
    setFeaturePoint(map, point, QStringLiteral("FIDUCIAL:%1").arg(n));
}

QString tagFeatureName(int id)
{
    return QStringLiteral("APRILTAG_36h11:%1").arg(id);
}

void addTagCornersFeature(FeatureMap& map, const QPointF& centre, float size, int id)
{
    const double hx = (deviceMirrorX() ? -1.0 : 1.0) * double(size) / 2.0;
    const double hy = (deviceMirrorY() ? -1.0 : 1.0) * -double(size) / 2.0;
    const double cx = centre.x();
    const double cy = centre.y();
    map.insert(tagFeatureName(id), {{cx + hx, cy + hy}, {cx - hx, cy + hy}, {cx - hx, cy - hy}, {cx + hx, cy - hy}});
}
