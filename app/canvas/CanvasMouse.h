#pragma once

#include "geometry/Point2.h"

#include <QPointF>

// One mouse event as the tools see it: where in widget pixels and in
// document millimetres (not snapped), which button and which keys.
struct CanvasMouse {
    QPointF widget;
    QPointF document; // double, exact to the pixel at every zoom
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;

    Point2 point() const { return {float(document.x()), float(document.y())}; }
    bool shift() const { return modifiers & Qt::ShiftModifier; }
    bool control() const { return modifiers & Qt::ControlModifier; }
};
