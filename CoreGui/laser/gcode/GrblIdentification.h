#pragma once

#include "laser/framework/DiscoveredDevice.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

class Connection_Serial;
struct ControllerProbeContext;

// Serial opener type codes: what the scan expects on a port from its USB ids.
enum class SerialProbeType : int {
    GenericGCode = 0, // no particular make (after a GRBL greeting: 1)
    Ch340Board = 1,
    Smoothieware = 2,
    Gerbil = 3,
    Tanvik = 4,
    XTool = 5,
};

// What the GRBL probe learnt of a controller.
struct GrblFindings {
    int major = 0;
    int minor = 0;
    SerialProbeType type = SerialProbeType::GenericGCode;
    bool oldFirmware = false;    // before 1.1f: constant-power M3 only
    bool printableReply = false; // some answer was plain text
    bool xToolAnswer = false;    // answered the xTool identity query
    bool dlc32 = false;          // MKS DLC32 board
    bool tanvik = false;
    QString model;
    int plannerBlocks = 0;
    int receiveBuffer = 0;
    QMap<int, float> settings;   // "$$" listing: number -> value

    // Reads one line of the "$i" build information.
    void readBuildInfoLine(const QByteArray& line);
    // Reads one line of the "$$" listing; false when it is no setting line.
    bool readSettingLine(const QByteArray& line);
    // Reads the xTool identity answer ("M100 xTool D1Pro"); false for other lines.
    bool readXToolIdentity(const QByteArray& line);
};

// The record for what was found, or none when the answers do not show a GRBL
// controller the program can drive. Settings outside sane limits (work area
// 1 to 5000 mm, speeds and accelerations above 0, all finite) keep their
// defaults and are logged.
std::optional<DiscoveredDevice> grblDiscoveredDevice(const GrblFindings& findings, const QString& portName,
                                                     bool enableDtr);

// The GRBL probe on an open serial transport: asks for the build information
// and the settings and appends a record to the context's list. major and minor
// come from the greeting (0 without one). True when a record was appended.
bool identifyGrbl(const ControllerProbeContext& context, Connection_Serial& transport, int major, int minor,
                  const QString& portName, SerialProbeType type, bool enableDtr);
