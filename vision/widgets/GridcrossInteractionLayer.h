#pragma once

#include "widgets/BitmapInteractionLayer.h"

#include <QList>
#include <QPointF>

// Two green lines through the first four points (0 to 1, 2 to 3).
class GridcrossInteractionLayer : public BitmapInteractionLayer
{
public:
    void draw(const QTransform& transform, QPainter& painter) override;

    QList<QPointF> points; // picture pixels
};
