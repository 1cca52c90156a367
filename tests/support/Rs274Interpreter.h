#pragma once

#include "geometry/Point2.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// LinuxCNC's stand-alone G-code interpreter (rs274, unpacked by
// scripts/fetch-rs274 into testpaths::rs274Root()), which reads the programs our
// G-code drivers write as a machine controller would.
namespace rs274 {

// Whether the interpreter is unpacked.
bool available();

// The interpreter's canonical calls for the program; empty, with the
// interpreter's output in failure, when it refused the program.
QStringList interpret(const QByteArray& program, QString& failure);

// One feed move made while the beam is on with power above 0.
struct BurningMove {
    Point2 from;
    Point2 to;
    float feed = 0.0f;  // as set by the program (mm/min)
    float power = 0.0f; // the spindle speed word (S), or analog output 0 (M67 E0 Q) when set
};

// Every move of the canonical calls that goes somewhere, in order, with the
// beam's state during it.
struct Move {
    Point2 from;
    Point2 to;
    bool feed = false;   // STRAIGHT_FEED; false for a traverse (G0)
    bool burns = false;  // a feed with the spindle on and S above 0, or analog output 0 above 0
    bool analogOn = false;
    bool spindleBurns = false; // the spindle on with S above 0, whatever the move
    float feedRate = 0.0f;
    float power = 0.0f;
    float z = 0.0f; // the canonical Z at the move's end
};
QList<Move> moves(const QStringList& canon);

// The burning moves of the canonical calls, in order.
QList<BurningMove> burningMoves(const QStringList& canon);

// The rapid moves made while analog output 0 is above 0, in order: a beam on
// an analogue output has no laser mode to keep it dark during G0.
QList<BurningMove> litTraverses(const QStringList& canon);

// The rapid moves made with the spindle on at a speed (S) above 0, in order:
// a Grbl without laser mode ($32=0) burns along them.
QList<BurningMove> spindleTraverses(const QStringList& canon);

} // namespace rs274
