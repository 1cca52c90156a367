#pragma once

#include <QByteArray>
#include <QString>

class Connection_Serial;
struct ControllerProbeContext;

// What a Smoothieware board told the probe: its machine type from the status
// report and the axis lengths of its configuration file.
struct SmoothieFindings {
    QString machineType;
    float alphaMax = 0.0f; // mm; 0 when not read
    float betaMax = 0.0f;
    bool answered = false; // the board answered "?" or listed its configuration

    // A status line "<Idle|MTYP:VXLP|...>".
    void readStatusLine(const QByteArray& line);
    // A line of "config.txt": "alpha_max   300  # comment".
    void readConfigLine(const QByteArray& line);
};

// The Smoothieware probe on an open serial transport: asks for the status and
// the configuration and appends a record when the board answered either.
// True when a record was appended.
bool identifySmoothieware(const ControllerProbeContext& context, Connection_Serial& transport,
                          const QString& portName);
