#pragma once

// The sizing rules of a galvo lens field (sizes in mm, scales as fractions
// where 1.0 is 100 %): the calibration box offered for a field, the largest
// field the measured scales allow, and the rescaling of both galvo scales
// for a new field size so that marked sizes stay true.
namespace GalvoFieldSize {

// The calibration box offered for a field: about 85 % of it, in tens of mm
// (300 gives 260, 110 gives 100, 175 gives 150).
int defaultBoxSize(float field);

struct Scaled {
    float field = 0.0f;
    float scale1 = 1.0f;
    float scale2 = 1.0f;
};

// "Maximize working area": when the larger scale (the first when equal) is
// below 1, the largest even whole field not above field / that scale, both
// scales multiplied by new field / field. Otherwise the field and scales as
// they are.
Scaled maximized(float field, float scale1, float scale2);

// The largest field at which neither scale passes 100 %: field / the larger
// scale; the field itself when no scale is positive.
float maximumField(float field, float scale1, float scale2);

// A new field size chosen for a field with these scales: limited to the
// maximum, then raised to at least 1, and both scales taken in proportion.
Scaled rescaled(float wanted, float maximum, float currentField, float scale1, float scale2);

} // namespace GalvoFieldSize
