#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Grbl 1.1's own firmware (its simulator, as GrblSimulator builds it) running a
// G-code program read from its standard input as fast as its serial line
// takes it, from a fresh settings store, timed by the simulator's own clock:
// the time its planner and stepper take over the program's motion. A loaded
// machine slows the run but not that clock. The firmware steps in about real
// time, so programs are kept to some seconds of motion.
struct GrblFirmwareRun {
    bool ran = false; // it read the whole program and came to rest
    QString error;
    double motionSeconds = 0.0; // from the first step to the last; 0 when nothing moved
    QByteArray answers;         // the firmware's replies, "$$" listings included
    // The last listing's settings ("$110=500.000" gives 110: 500).
    QMap<int, float> listedSettings() const;
};

GrblFirmwareRun runOnGrblFirmware(const QByteArray& program, int timeoutMs);
