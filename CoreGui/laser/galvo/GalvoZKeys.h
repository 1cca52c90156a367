#pragma once

#include <QJsonObject>
#include <Qt>

class Protocol;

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

// Homing and jogging of Z for the drivers that move it as an external motor
// (Kqw, JCZ): homing goes to the Z motor with its keys; a jog reads the
// motor's position and moves to it plus the scaled distance, refusing when
// the position cannot be read (the move is absolute). Both answer the
// motor operation's result.
bool homeGalvoZ(Protocol& driver, const QJsonObject* keys);
bool jogGalvoZ(Protocol& driver, const QJsonObject* keys, float distance, Qt::KeyboardModifiers modifiers);
