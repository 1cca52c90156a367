#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QTransform>

class BitmapShape;
class QPainter;
class Shape;

// Draws shapes into a small image that fits their common bounds: the
// project's thumbnail, the preview some G-code job headers embed and the
// preview pictures some controllers take with a job. Outlines are drawn in
// their layer's colour, bitmaps as their previews when asked. Also offers the
// image reductions those controllers need. GUI thread only.
class ThumbnailRenderer
{
public:
    // A new 32-bit premultiplied image of that size; margin back to 0.99.
    void setSize(int w, int h);
    // Takes the list (not owned) and the union of its members' bounds.
    void setShapes(const QList<Shape*>& list);
    void render(bool antialias, bool withBitmaps);

    // Smooth rescale to exactly w x h (aspect ratio ignored).
    void scaleImage(int w, int h);
    // Grey, then Stucki-dithered at 128: a one-bit image.
    void ditherToMono();
    // An 8-bit indexed image of the colours quantised to four bits a channel;
    // returns how many distinct colours were found. A reserved index other
    // than -1 holds white.
    int reduceColors(int reservedIndex);
    // An 8-bit indexed image over the table; unknown colours take index 0.
    void mapToPalette(const QList<QRgb>& table, int reservedIndex);

    QList<Shape*> shapes; // not owned
    int width = 0;
    int height = 0;
    QImage image;
    Rect2 bounds;
    Point2 centre;
    float margin = 0.99f;
    bool drawBitmaps = false;
    QTransform view;

private:
    void paintShape(QPainter& painter, Shape* shape);
    void paintOutline(QPainter& painter, Shape* shape);
    void paintBitmap(QPainter& painter, BitmapShape* bitmap);
};
