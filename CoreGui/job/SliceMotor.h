#pragma once

struct GalvoRotaryConfig;
struct MarkSlice;

// How a distance along the work piece becomes an axis position in motor
// steps: a rotary turns a circumference per revolution and wraps its
// positions by whole revolutions; a linear axis moves a fixed number of
// steps per millimetre and never wraps.
class SliceMotor
{
public:
    enum class Kind { Rotary, Linear };

    static SliceMotor rotary(const GalvoRotaryConfig& record, int startSteps);
    static SliceMotor linear(const GalvoRotaryConfig& record, int startSteps);

    Kind kind() const { return motorKind; }
    // Millimetres of one motor step: the smallest slice there can be.
    float stepTravel() const;
    // Whether the record's values can place a slice at all (a positive
    // diameter, at least one step per revolution or millimetre).
    bool isUsable() const;
    // Fills centre, the snapped centre, its offset and the target of a slice
    // from its start and end.
    void place(MarkSlice& slice) const;
    // A target brought within one wrap of zero by whole revolutions.
    int wrap(long long steps) const;
    // The rotary's wrap: whole revolutions close to 131072 steps; 0 for none.
    int wrapSteps() const { return modulus; }

private:
    SliceMotor() = default;

    Kind motorKind = Kind::Rotary;
    float circumference = 0.0f; // rotary: mm per revolution
    float steps = 0.0f;         // per revolution, or per mm
    bool reverse = false;
    int startSteps = 0;
    int modulus = 0;
};
