#pragma once

#include <QJsonObject>

// The Z keys the Kqw and JCZ drivers' homing and jog read, with their defaults.
struct GalvoZKeys {
    bool enabled = false;
    float stepsPerUnit = 100.0f;
    float stepsUnits = 1.0f;
    int motor = 0;
    int minSpeed = 50;
    int maxSpeed = 3000;
    int accelTimeMs = 250;
    int homingSpeed = 2000;
    int homingTimeoutS = 10;
};

// The keys of the device record; the defaults without one.
GalvoZKeys readGalvoZKeys(const QJsonObject* keys);
