#pragma once

#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QTransform>

class BitmapShape;
class Shape;

// The input of renderMaskedImage: an image placed by an image shape and the
// crop outline (a shape, or a group of outline pieces) through which it shows.
// The renderer fills in the sizes and transforms.
struct MaskRenderContext {
    QImage image;                 // masked, and the texture that is painted
    Shape* cropShape = nullptr;
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    int dotsPerInch = 254;        // stamped on the result
    QTransform pixelTransform;    // document to pixels of image
    QTransform pieceTransform;    // the piece being drawn, to pixels
    Rect2 imageRect;
    BitmapShape* bitmap = nullptr; // places image by its world transform
    float flatness = 1.0f;        // squared curve tolerance in pixels
    QList<QPair<Shape*, XForm>> pieces; // closed outline pieces, world transforms
};

// The image where the crop outline (odd-even fill) covers it, transparent
// white elsewhere; a null image when no buffer can be made. With cropToBounds
// only the part inside the crop outline's bounds is returned.
QImage renderMaskedImage(MaskRenderContext& context, bool cropToBounds);
