#pragma once

#include <QStringList>

class QWidget;

// The titled group boxes shown in `window` whose title a widget of their
// own covers, one line each ("lensCalibPanel \"Lens Calibration\" under
// calibStatisIcon"). The title's place is the one the box's style (a style
// sheet's included) paints it at.
QStringList coveredGroupBoxTitles(const QWidget& window);
