#pragma once

#include "laser/galvo/GalvoKind.h"

#include <QJsonObject>
#include <Qt>

class Protocol;

// The Z keys of a galvo device record, with the Kqw and JCZ drivers' defaults
// (their homing and jog read them).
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

// What the kind's driver takes for a Z key the record lacks: EZCad 3 drives
// its Z as board output 2 and homes it at 3000 steps/s within 30 s.
GalvoZKeys galvoZDefaults(GalvoKind kind);

// The keys of the device record over the defaults (a missing key, or one of
// another JSON type, keeps its default); the defaults without a record.
GalvoZKeys readGalvoZKeys(const QJsonObject* keys, GalvoZKeys defaults = {});
// Every Z key into the record.
void writeGalvoZKeys(QJsonObject& keys, const GalvoZKeys& z);

// Homing and jogging of Z for the drivers that move it as an external motor
// (Kqw, JCZ): homing goes to the Z motor with its keys; a jog reads the
// motor's position and moves to it plus the scaled distance, refusing when
// the position cannot be read (the move is absolute). Both answer the
// motor operation's result.
bool homeGalvoZ(Protocol& driver, const QJsonObject* keys);
bool jogGalvoZ(Protocol& driver, const QJsonObject* keys, float distance, Qt::KeyboardModifiers modifiers);
