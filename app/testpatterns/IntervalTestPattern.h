#pragma once

#include "testpatterns/TestPatternShapes.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QString>

// What the interval test burns: intervals and size in millimetres, speed in
// mm/s, power in percent, with the display units of the labels and the bed.
struct IntervalTestInput {
    float minInterval = 0.07f;
    float maxInterval = 0.15f;
    float speed = 70.0f;
    float power = 20.0f;
    int steps = 10;
    float size = 15.0f;
    bool dither = false; // squares of the grey ramp, ordered dither, in place of plain fills
    bool metricLabels = true;
    float distanceFactor = 1.0f; // display units per millimetre
    Point2 workArea;             // bed width and height
    QString labelFamily;         // the font of the labels
};

// A block of squares, five to a row with a square's gap between them,
// centred across the bed; square i is filled at the interval min + i × (max
// - min) / (steps - 1), written beside it in the gap on its left. A plain
// square is a fill on the label's setting; a dithered one is the grey ramp on
// an image setting of its own (DPI 25.4 / interval), ordered after its
// label's setting.
class IntervalTestPattern
{
public:
    // The pattern's bounds.
    Rect2 buildIntervalTest(const IntervalTestInput& input);
    void clearShapes() { pattern.clearShapes(); }

    QList<Shape*> shapes() const { return pattern.shapes(); }
    QList<CutSetting*> settings() const { return pattern.settings(); }

    // The centre of square i.
    static Point2 squareCentre(const IntervalTestInput& input, int i);

    static constexpr int columns = 5;
    static constexpr const char* rampResource = ":/res/icons/HorizontalGradient.png";

private:
    TestPatternShapes pattern;
};
