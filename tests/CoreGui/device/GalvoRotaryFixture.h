#pragma once

#include "device/GalvoRotaryConfig.h"

// A record whose every field differs from the defaults.
inline GalvoRotaryConfig unusualGalvoRotaryRecord()
{
    GalvoRotaryConfig r;
    r.axis = 1;
    r.motor = 3;
    r.stepsPerUnit = 6400.0f;
    r.unitsPerStep = 2.5f;
    r.minSpeed = 600;
    r.maxSpeed = 4000;
    r.accelTimeMs = 150;
    r.returnSpeed = 2500;
    r.homeSpeed = 700;
    r.homeTimeout = 12;
    r.isRotary = false;
    r.reverseDirection = true;
    r.doReturn = false;
    r.doHome = true;
    r.splitByShape = true;
    r.runWholeSlice = true;
    r.splitSize = 7.5f;
    r.splitOverlap = 0.5f;
    r.maxShapeSize = 30.0f;
    r.outputCenter = 12.0f;
    r.diameter = 80.0f;
    r.objDiameter = 75.0f;
    r.isChuck = false;
    return r;
}
