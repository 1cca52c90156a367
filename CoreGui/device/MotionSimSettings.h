#pragma once

#include "geometry/XForm3d.h"

#include <QJsonObject>

// The motion model of a machine that the job time estimate simulates:
// axis speed and acceleration limits, the corner model and the speed
// factors. Units mm, mm/s and mm/s². Stored in the device record's settings
// under the "Sim_" keys; the third-axis values (z) are stored under no key
// and the planar simulation never reads them.
struct MotionSimSettings {
    Point3 maxSpeed{500.0f, 400.0f, 100.0f};
    Point3 maxAccel{3000.0f, 3000.0f, 1000.0f};
    Point3 scanAccel{3000.0f, 3000.0f, 1000.0f};
    float cornerTolerance = 0.01f;
    float minCornerSpeed = 1.0f;
    float rapidSpeed = 400.0f;
    bool fastWhiteScan = false;
    float fastWhiteScanSpeed = 400.0f;
    float speedFactor = 1.0f;
    float globalFactor = 1.0f;

    // The galvo column of the defaults, over an already constructed record
    // (the corner values, factors and fast white scan speed stay).
    void initGalvo();
    // Reads the "Sim_" keys of a device record's settings; a missing or
    // mistyped key keeps the current value. A speed, acceleration or factor
    // that is not above 0 would stop the simulated head for ever, so it is
    // refused with a warning and the current value stays.
    void load(const QJsonObject& settings);
    // Writes all thirteen keys.
    void save(QJsonObject& settings) const;

    bool operator==(const MotionSimSettings&) const = default;
};
