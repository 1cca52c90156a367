#pragma once

// Coordinate frame a position is meant in.
enum OriginType : int {
    OriginRelative = 0, // relative to the current head position
    OriginMachine = 1,  // machine coordinates
    OriginWork = 2,     // work coordinates
};

// A head position with four optional axes X, Y, Z and A. Controllers report
// only some axes, so each axis carries its own "present" mark; an absent axis
// has no meaningful value.
class ToolPosition
{
public:
    static constexpr int AxisCount = 4;
    enum Axis { X = 0, Y = 1, Z = 2, A = 3 };

    struct AxisValue {
        float value = 0.0f;
        bool present = false;
    };

    ToolPosition() = default;
    ToolPosition(float x, float y);
    ToolPosition(float x, float y, float z);
    ToolPosition(float x, float y, float z, float a);

    // All four axes present with 0.
    static ToolPosition zero() { return ToolPosition(0.0f, 0.0f, 0.0f, 0.0f); }

    bool has(int axis) const { return axes[axis].present; }
    float value(int axis) const { return axes[axis].value; }
    void set(int axis, float value) { axes[axis] = {value, true}; }
    void clear(int axis) { axes[axis] = {}; }

    // Takes every axis present in source whose value differs here (or is
    // absent here); a NaN never compares equal, so it always counts as a
    // change. Returns whether any axis changed.
    bool assignPresent(const ToolPosition& source);

    // Same axes present and, where present, equal values.
    bool operator==(const ToolPosition& other) const;

    AxisValue axes[AxisCount];
};

// Per axis: present only when present on both sides.
ToolPosition operator-(const ToolPosition& a, const ToolPosition& b);
ToolPosition operator+(const ToolPosition& a, const ToolPosition& b);
