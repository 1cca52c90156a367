#pragma once

#include <QTransform>

class QPaintDevice;
class QPainter;

// An overlay drawn over a zoomable camera picture; the transform maps
// picture pixels to widget coordinates. Shared through shared pointers.
class BitmapInteractionLayer
{
public:
    virtual ~BitmapInteractionLayer() = default;
    // Does nothing while the layer is hidden.
    virtual void draw(const QTransform& transform, QPainter& painter) = 0;
    // Draws onto device at picture scale, antialiased.
    void renderTo(QPaintDevice& device);

    bool visible = true;
};
