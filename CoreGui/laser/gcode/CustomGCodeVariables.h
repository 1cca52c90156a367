#pragma once

#include <array>

// The values a custom G-code block prints ({x}, {speed}, {power} ...), filled
// by the driver before it expands a block. Each entry has a value, a one-shot
// value that the next token of the variable prints (and then forgets), the
// value that was printed last, and an armed flag: a token of a disarmed
// variable is dropped once and re-arms it.
class CustomGCodeVariables
{
public:
    enum Index : int {
        X = 0,
        Y = 1,
        Z = 2,
        Rotary = 3,
        XProbe = 4,
        YProbe = 5,
        ZProbe = 6,
        Speed = 7,            // mm/s
        Power = 8,            // controller units
        Dwell = 9,            // in the unit the controller expects
        Tool = 10,
        DistanceMode = 11,    // 1 absolute, 0 or unset relative; no name
        MotionMode = 12,      // 0 rapid, 1 feed (last emitted); no name
        Frequency = 13,
        PulseWidth = 14,
        RotaryDiameter = 15,
        ProgressPercent = 16,
        RemainingMinutes = 17,
        Count = 18,
        None = 19,            // a token without a variable
    };
    // The last position variable; position suppression covers X to ZProbe.
    static constexpr int LastPosition = ZProbe;

    struct Entry {
        float value = 0.0f;
        bool valueSet = false;
        float oneShot = 0.0f;
        bool oneShotSet = false;
        float lastEmitted = 0.0f; // before unit conversion
        bool lastEmittedSet = false;
        bool armed = true;
    };

    // Forgets every value, one-shot and last-emitted value, forgets the motion
    // mode and turns verbose on; armed flags stay.
    void reset();

    // Indices outside 0 to 17 are ignored by the setters and read as unset.
    void set(int index, float value, bool oneShot = false);
    void setPower(float value) { set(Power, value); }
    void setSpeed(float value) { set(Speed, value); }
    void setDwell(float value) { set(Dwell, value); }
    void setProgressPercent(float value) { set(ProgressPercent, value); }
    void setRemainingMinutes(float value) { set(RemainingMinutes, value); }
    void setLastEmitted(int index, float value);
    // The next token of the variable is dropped.
    void skipNext(int index);

    // The value (or the one-shot value) when set, else 0.
    float value(int index, bool oneShot = false) const;
    float speed() const { return value(Speed); }
    // Set, and within 0.0025 of value.
    bool isSame(int index, float value) const;
    // Whether the program expects the machine in relative distance mode.
    bool isRelativeMode() const;
    // The motion mode last emitted: feed (G1) or rapid (G0).
    void setCutMotion() { set(MotionMode, 1.0f); }
    void setRapidMotion() { set(MotionMode, 0.0f); }

    static bool isValid(int index) { return index >= 0 && index < Count; }
    Entry& entry(int index) { return entries[index]; }
    const Entry& entry(int index) const { return entries[index]; }

    bool motionModeKnown = false; // a G0 or G1 has been emitted
    bool verbose = true;          // never drop repeated G0/G1

private:
    std::array<Entry, Count> entries;
};
