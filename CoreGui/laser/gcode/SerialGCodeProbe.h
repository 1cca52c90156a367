#pragma once

#include "laser/gcode/GrblIdentification.h"

#include <QString>

struct ControllerProbeContext;

// The serial opener of the device discovery: opens the port the way the type
// code says, reads the controller's greeting and hands the open transport to
// the GRBL or the Smoothieware identification. A board that stays silent or
// does not open at the first try is tried once more with DTR on (types 0 and
// 1, whose boards often start talking only then).
//
// The probe writes to the port and may reset the board (DTR), so it runs only
// when the user starts a scan, on the GUI thread: it refuses other threads and
// ports on the user's exclusion list, and a port another program holds does
// not open (the port layer opens exclusively). The progress value goes to the
// context's progress dialog before the identification. True when a record
// was appended.
bool probeSerialGCode(const ControllerProbeContext& context, const QString& portName, SerialProbeType type,
                      int progressValue);
