#include "markers/FeatureMap.h"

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
    // A device that mirrors burns the tag mirrored; the detector reads it
    // with the mirrored codes and gives back the plain tag's corners, so the
    // order is the document's whatever the device mirrors.
    const double hx = double(size) / 2.0;
    const double hy = -double(size) / 2.0;
    const double cx = centre.x();
    const double cy = centre.y();
    map.insert(tagFeatureName(id), {{cx + hx, cy + hy}, {cx - hx, cy + hy}, {cx - hx, cy - hy}, {cx + hx, cy - hy}});
}
