#pragma once

#include "geometry/XForm.h"

#include <QList>
#include <QString>

class CutSetting;
class PathShape;
class Shape;
class TextShape;

// Shape makers of the alignment targets: each shape gets the layer and the
// transform and is appended to the list (which owns it). Sizes in mm.

// A plus sign whose arms span size.
void addCrossShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, float size);
// A cross with two opposite quarter arcs of radius trunc(0.4 size): open
// arcs on the line layer, or closed quarter discs on the fill layer.
void addFiducialSymbol(QList<Shape*>& list, CutSetting* lineLayer, CutSetting* fillLayer, const XForm& transform,
                       float size, bool filled);
// A text in the family (the registry's empty font when it is unknown).
TextShape* addLabelShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, const QString& fontFamily,
                         const QString& text, float height, int hAlign, int vAlign);
// A path of separate line segments, each from one point to the next of a pair.
PathShape* makeLinesShape(CutSetting* layer, const XForm& transform, const QList<QPair<Point2, Point2>>& lines);
// The radius of a fiducial symbol's arcs.
int fiducialArcRadius(float size);
