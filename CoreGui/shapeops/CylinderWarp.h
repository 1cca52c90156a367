#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QString>

class PathShape;
class Shape;

// Bends a flat design onto a cylinder (or into a trough) seen from a fixed
// lens, for marking round objects without turning them. The coordinate along
// the curved axis is read as arc length on the surface; each point moves to
// where the ray from the lens through its surface point crosses the plane
// touching the top of the cylinder, and the coordinate along the cylinder's
// axis is scaled by the same perspective. Lengths in mm.
class CylinderWarp
{
public:
    CylinderWarp(bool isGalvo, int axis, float diameter, bool convex, float focus, float fieldSize);

    // Why the settings cannot be used (a diameter or focus distance that is
    // not above 0 puts the lens inside the cylinder or divides by a zero
    // radius); empty when they can. Nothing is checked or warped then.
    QString settingsError() const;
    bool isUsable() const { return settingsError().isEmpty(); }

    // True for an empty list or a design that fits the visible part of the
    // cylinder; false with the usable range in the outputs otherwise, and
    // false (outputs untouched) for unusable settings.
    bool checkShapes(const QList<Shape*>& shapes, float& rangeStart, float& rangeEnd);
    void computeRange(const QList<Shape*>& shapes);
    // The usable band across a bed of width x height mm, as the last range.
    Rect2 rangeRect(int width, int height) const;
    // Warps the paths about their own range; the alongside paths (not counted
    // in the range) bend with them.
    void warpPaths(const QList<PathShape*>& paths, const QList<PathShape*>& alongside = {});
    Point2 warpPoint(const Point2& p) const;
    // Replaces the primitives by short segments along the curved axis.
    void subdividePath(PathShape& path) const;

    bool isGalvo = false;
    int axis = 0; // 0: curves along x (the cylinder's axis runs along y)
    float radius = 0.0f;
    float focus = 0.0f;
    float circumference = 0.0f;
    bool convex = true;
    float arcBefore = 0.0f;
    float arcAfter = 0.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;
    bool outOfRange = false;
    float lensOffset = 0.0f;
    float lensHeight = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    Point2 tangentPoint;
    float fieldSize = 0.0f;
    float stepFactor = 2.0f;

private:
    float curved(const Point2& p) const { return axis == 0 ? p.x : p.y; }
    float straight(const Point2& p) const { return axis == 0 ? p.y : p.x; }
    float curvedCentre() const { return axis == 0 ? centreX : centreY; }
    float straightCentre() const { return axis == 0 ? centreY : centreX; }
    Point2 fromAxes(float c, float a) const { return axis == 0 ? Point2(c, a) : Point2(a, c); }
    float stepAt(float c) const;
};
