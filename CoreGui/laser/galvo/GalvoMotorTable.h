#pragma once

#include <QJsonObject>

struct GalvoDeviceSettings;

// The EZCad 3 motor records from the device keys: from the "motor%1_" table
// when the settings carry one (copied once into the rotary, external-axis and
// Z keys), else record of "ZMotorIndex" from the Z keys. Writes the migration
// and a corrected "ZMotorIndex" into keys.
void loadEzCad3MotorTable(GalvoDeviceSettings& settings, QJsonObject& keys);
