#pragma once

#include "device/GalvoRotaryConfig.h"

#include <QString>

struct DisplayUnits;

// The motor arithmetic of repeat marking on one external axis: a rotary
// axis counts positions in revolutions and increments in degrees, a linear
// one both in millimetres. Steps come from the axis record's steps per unit.
class RepeatMarkAxis
{
public:
    explicit RepeatMarkAxis(const GalvoRotaryConfig& record);

    bool isRotary() const { return axis.isRotary; }
    // Whether moves can be computed at all: a rotary with at least one whole
    // step per revolution, a linear axis with steps per millimetre.
    bool isUsable() const;
    // The absolute step position of a run: increment × run index from the
    // zero reference (negated for a reversed axis).
    int runTarget(float increment, int runIndex, int zeroReference) const;
    // The relative move from commanded back to the zero reference; a rotary
    // goes the shorter way round (half a revolution goes forward).
    int returnMove(int zeroReference, int commanded) const;
    // The position after a jog by distance (degrees or millimetres).
    double jogged(double position, double distance) const;
    // The steps between two positions, each on its nearest whole step.
    int stepsBetween(double from, double to) const;
    // Steps over steps per unit.
    double positionOf(int steps) const;
    // "Pos: 10.0deg" (degrees, never scaled) or "Pos: 12.50mm" (millimetres
    // in the units given, with their abbreviation).
    QString positionText(double position, const DisplayUnits& units) const;

private:
    double stepsOf(double position) const;

    GalvoRotaryConfig axis;
};
