#pragma once

// The effect comparisons of the records: floats within 1e-4 when their difference, taken in
// single precision, lies strictly inside (-0.0001, 0.0001); exactly equal as floats otherwise
// (never for NaN).
namespace param {

inline bool nearlyEqual(float a, float b)
{
    const double difference = static_cast<double>(a - b);
    return difference > -0.0001 && difference < 0.0001;
}

inline bool exactlyEqual(float a, float b)
{
    return a == b;
}

} // namespace param
