#pragma once

#include <optional>

// The drawing units of the preference DXFUnits, in the order the settings
// dialog lists them.
enum class DxfUnit : int {
    Millimeters = 0,
    Centimeters = 1,
    Meters = 2,
    Microns = 3,
    Inches = 4,
    Feet = 5,
    Kilometers = 6,
};

// Millimetres per drawing unit of a DXFUnits code; 1 for a code outside the table.
double dxfUnitScale(int code);

// The $INSUNITS header code the writer gives a DXFUnits code; 0 (unitless)
// for a code outside the table.
int dxfInsunitsCode(int code);

// Millimetres per drawing unit of a $INSUNITS header code, for the codes the
// reader honours (inches, feet, millimetres to kilometres, microinches, mils
// and microns); none for unitless and every other code, which leave the
// preference's unit in force.
std::optional<double> insunitsScale(int insunits);
