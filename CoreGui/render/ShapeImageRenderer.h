#pragma once

#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QColor>
#include <QImage>
#include <QList>

class BitmapShape;
class QPainter;
class QPainterPath;
class Shape;
class ShapeRasterizer;

// Settings of one rendering of shapes into a bitmap, and the area it
// covered. Modes: 0 outlines only, 1 every closed outline filled, 2 as the
// layers' cut settings say (fills where a layer scans, strokes where it
// cuts, images on image layers).
struct ShapeImageRenderer {
    int dpi = 254;
    bool useLayerColours = false;
    int renderMode = 0;
    QColor colour{127, 127, 127, 255};
    Rect2 bounds;   // the union of the shapes' bounds
    Rect2 areaRect; // the area the image covers (whole pixels, centred on bounds)
    // A shape without a layer in modes 1 and 2 (drawn anyway, reported here).
    bool missingLayer = false;
};

// The union of the shapes' bounds; out is left as it was for no shapes.
Rect2& shapesBounds(const QList<Shape*>& shapes, Rect2& out);

// Paints the shapes into a new image covering their bounds at the renderer's
// resolution, on transparent white; a null image (and the debug line
// "Unable to create bitmap buffer") when no image could be made. Renders of
// more than 16,777,216 pixels use 16-bit pixels.
QImage renderShapesToImage(ShapeImageRenderer& renderer, const QList<Shape*>& shapes);

// The shapes rendered into a new image shape (the caller's) on the image
// layer of layerIndex (layer 0 when out of range), placed on the area the
// render covered; none when they render to no image.
BitmapShape* shapesToBitmapShape(ShapeImageRenderer& renderer, const QList<Shape*>& shapes, int layerIndex);
