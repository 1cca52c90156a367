#pragma once

#include "geometry/Rect2.h"

#include <QList>

#include <functional>

class Shape;

// How code below the program prints shapes it made (a camera alignment
// target): the program installs its print preview, in grey-scale. The
// shapes stay the caller's. GUI thread only.
using ShapePrintHandler = std::function<void(const QList<Shape*>& shapes, const Rect2& bounds)>;
void setShapePrintHandler(ShapePrintHandler handler);
// Runs the installed handler; false when none is installed.
bool printShapesThroughHandler(const QList<Shape*>& shapes, const Rect2& bounds);
