#include "widgets/InteractiveAspectQLabel.h"

#include <QMouseEvent>

#include <algorithm>

void InteractiveAspectQLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        AspectQLabel::mouseDoubleClickEvent(event);
        return;
    }
    const QPixmap shown = pixmap();
    if (shown.isNull())
        return;
    const double pw = shown.width();
    const double ph = shown.height();
    const double s = std::min(height() / ph, width() / pw);
    const QPointF at = event->position();
    QPointF point((at.x() - (width() - pw * s) / 2) / s, (at.y() - (height() - ph * s) / 2) / s);
    if (point.x() >= 0 && point.x() < pw && point.y() >= 0 && point.y() < ph)
        emit imageDoubleClicked(point);
}
