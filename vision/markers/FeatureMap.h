#pragma once

#include "device/UserDeviceCameraAlignment.h"

#include <QPointF>
#include <QString>

// Where the features of an alignment target lie, in workspace millimetres,
// by name: "WORKSPACE:CENTER" (the pattern centre), "FIDUCIAL:n" (a fiducial
// centre) and "APRILTAG_36h11:id" (a tag's four corners). Setting a name
// replaces its whole list. The same map as an alignment record's features.
using FeatureMap = FeaturePointMap;

inline const QString workspaceCentreFeature = QStringLiteral("WORKSPACE:CENTER");

void setFeaturePoint(FeatureMap& map, const QPointF& point, const QString& name);
// "FIDUCIAL:" followed by n.
void addFiducialMarker(FeatureMap& map, const QPointF& point, int n);
// The corners of the tag of side size centred on centre, in the detector's
// order (the same on a device that mirrors: the detector folds a mirrored
// tag back onto the plain tag's corners).
void addTagCornersFeature(FeatureMap& map, const QPointF& centre, float size, int id);
QString tagFeatureName(int id);
