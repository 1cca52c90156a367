#pragma once

class Protocol;
struct UserDevice;

// The focus offset (mm) a job adds to its Z start. The Vexlar controllers
// keep the offset their calibration wrote in a focus file on the controller
// (the Vexlar 2 / Core on its card, the Vexlar Pro in its system folder),
// read once after connecting; every other driver, and a focus file that
// cannot be read, gives the device setting "CalibrationZOffset" (0 when unset).
float calibrationOffset(Protocol& driver, const UserDevice& device);
