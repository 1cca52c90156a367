#pragma once

#include "widgets/BitmapInteractionLayer.h"

#include <QList>
#include <QPointF>

// Red crosses on alignment points, of a fixed size on screen, optionally
// joined by a faint closed outline.
class AlignmentInteractionLayer : public BitmapInteractionLayer
{
public:
    void draw(const QTransform& transform, QPainter& painter) override;

    QList<QPointF> points; // picture pixels
    float crossSize = 10;  // half an arm, widget pixels
    bool drawOutline = false;
};
