#pragma once

#include <QtGlobal>

#include <array>

// One motor output of an EZCad 3 board as the Z axis and the external axes
// drive it.
struct MotorRecord {
    quint8 output = 0; // the board's motor output number; 0 in a record never filled
    bool enabled = false;
    bool invert = false;
    bool homingUsed = false; // homing or limits enabled
    bool homeActiveLow = false;
    bool homeDirectionPositive = false;
    bool limitsEnabled = false;
    bool limitActiveLow = false;
    bool softwareInvert = false;
    bool reverseJog = false;
    float stepsPerUnit = 0.0f;
    float pulsesPerRevolution = 0.0f;
    qint32 minSpeed = 0; // steps/s
    qint32 maxSpeed = 0;
    quint16 accelTimeMs = 0;
    qint32 homingSpeed = 0; // steps/s
    quint16 homingTimeoutS = 0;
    float stepsUnits = 0.0f;

    bool operator==(const MotorRecord&) const = default;
};

// Record i is bound to this motor output of the board.
inline constexpr std::array<quint8, 6> motorOutputOfRecord{1, 3, 2, 4, 5, 6};
