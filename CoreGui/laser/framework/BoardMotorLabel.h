#pragma once

#include "laser/framework/BoardMotorInfo.h"

#include <QString>

// How the galvo settings and rotary set-up dialogs name a board motor in
// their motor choices: "Axis %1" with its motor output number.
QString boardMotorLabel(const BoardMotorInfo& motor);
