#include "widgets/BitmapInteractionLayer.h"

#include <QPainter>

void BitmapInteractionLayer::renderTo(QPaintDevice& device)
{
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(QTransform(), painter);
}
