#pragma once

#include <cmath>

// Bounds of the machine values a project file may hand to a driver: values
// outside them come from a damaged or hostile file and are never applied.
namespace rotary {

constexpr int maxAxis = 5;            // X, Y, Z, A, B, C
constexpr float maxLength = 100000.0f; // mm
constexpr float maxSteps = 1.0e7f;

inline bool isAxis(int axis)
{
    return axis >= 0 && axis <= maxAxis;
}

inline bool isLength(float mm)
{
    return std::isfinite(mm) && mm > 0.0f && mm <= maxLength;
}

inline bool isSteps(float steps)
{
    return std::isfinite(steps) && steps > 0.0f && steps <= maxSteps;
}

} // namespace rotary
