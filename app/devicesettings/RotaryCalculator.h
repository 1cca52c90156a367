#pragma once

#include <QString>

struct DisplayUnits;
class QDoubleSpinBox;
class QLabel;
class QWidget;

// What the gantry and galvo rotary dialogs share: the diameter and
// circumference calculator (32-bit floats, pi as the float 3.1415927, as the
// drivers turn one circumference into one rotation), the chuck and roller
// labels and pictures, and the steps label by axis unit.
class RotaryCalculator
{
public:
    static constexpr float pi = 3.1415927f;

    // The form's calculator boxes, in display units (factor: shown per mm).
    struct Boxes {
        QDoubleSpinBox* diameter = nullptr;       // chuck: the object; roller: the roller
        QDoubleSpinBox* objectDiameter = nullptr; // roller only
        QDoubleSpinBox* circumference = nullptr;
    };
    // The two stored diameters (mm) the calculator keeps.
    struct Diameters {
        float diameter = 50.0f;
        float objectDiameter = 50.0f;
    };

    // One run: from the side the user edited last to the other; the boxes'
    // signals are blocked while they are set.
    static void recalc(const Boxes& boxes, float factor, bool chuck, bool diameterEditedLast, Diameters& values);

    static float circumferenceOf(float diameter) { return diameter * pi; }
    static float diameterOf(float circumference) { return circumference / pi; }

    // The label text of the steps box for a driver's axis unit (0 mm,
    // 1 degrees, 2 steps); empty for any other unit (the label stays).
    static QString stepsLabel(int unit);
    // Whether the steps box is edited for the unit (degrees are fixed at 360).
    static bool stepsEditable(int unit) { return unit != 1; }

    // The type picture's resource. A vendor-branded variant would be chosen
    // here once a branding setting exists.
    static QString picturePath(bool chuck);

    // The type's labels, the object diameter row and the picture.
    struct TypeWidgets {
        QLabel* diameterLabel = nullptr;
        QLabel* disclaimer = nullptr;
        QLabel* objectLabel = nullptr;
        QDoubleSpinBox* objectDiameter = nullptr;
        QLabel* picture = nullptr;
    };
    static void showType(const TypeWidgets& widgets, bool chuck, float objectDiameterShown);

    // A diameter or circumference box: 0 to max mm, step 5 mm, precision 3, the unit's suffix.
    static void setupDistanceBox(const DisplayUnits& units, QDoubleSpinBox* box, double max);
};
