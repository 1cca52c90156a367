#pragma once

#include "testpatterns/TestPatternShapes.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QString>

class TextFont;

// What the focus test burns: lengths in millimetres, speed in mm/s, powers in
// percent, with the display units the labels are written in and the bed.
struct FocusTestInput {
    float startZ = 0.0f;
    float endZ = 10.0f;
    float speed = 50.0f;
    float minPower = 10.0f;
    float maxPower = 20.0f;
    int steps = 20;
    bool highPower = false; // labels perforated, on settings of their own
    bool metricLabels = true;
    float distanceFactor = 1.0f; // display units per millimetre
    Point2 workArea;             // bed width and height
    bool mirrorX = false;        // the device's mirroring
    bool mirrorY = false;
    QString fallbackFamily; // the font of the labels when the stroke font cannot be read
};

// A row of steps + 1 vertical lines, 20 mm long and 3 mm apart, centred on the
// bed; line i burns at Z height start + i × (end - start) / steps (its layer's
// Z offset is minus that height), with the height written beside it in the
// single-stroke font. Each line has a setting of its own, ordered by i; in
// high-power mode each label has a perforated copy of its line's setting,
// ordered after all lines.
class FocusTestPattern
{
public:
    // The pattern's bounds.
    Rect2 buildFocusTest(const FocusTestInput& input);
    void clearShapes() { pattern.clearShapes(); }

    QList<Shape*> shapes() const { return pattern.shapes(); }
    QList<CutSetting*> settings() const { return pattern.settings(); }

    // The label of each line, as buildFocusTest writes them: the full height
    // where its whole part changes, only the fraction otherwise (".5").
    static QStringList labelTexts(const FocusTestInput& input);

    static constexpr const char* fontResource = ":/res/fonts/SingleLine.SHX";

private:
    TestPatternShapes pattern;
};

// The labels' stroke font, or the family's font record when the stroke font
// cannot be read; the base height comes back with it (2.5 or 3 mm).
TextFont focusLabelFont(const QString& fallbackFamily, float& baseHeight);
