#pragma once

#include "widgets/AspectQLabel.h"

#include <QPointF>

// An aspect-keeping label that reports where on its picture it was double
// clicked, in the shown picture's pixels (the picture centred in the label).
class InteractiveAspectQLabel : public AspectQLabel
{
    Q_OBJECT
public:
    using AspectQLabel::AspectQLabel;

signals:
    void imageDoubleClicked(QPointF& point);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
