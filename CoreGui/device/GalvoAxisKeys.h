#pragma once

#include <QJsonObject>

#include "device/GalvoRotaryConfig.h"

// The device keys of the galvo rotary and of the two external axes, shared by
// every galvo driver and by the readers of those keys outside the drivers.
// Keys only some drivers have (the rotary's and the axes' motor port, the unit
// count, KQW's drive keys) are the drivers' own. A missing key or one of
// another JSON type leaves its field as it was.

void readGalvoRotaryKeys(const QJsonObject& keys, GalvoRotaryConfig& record);
void writeGalvoRotaryKeys(QJsonObject& keys, const GalvoRotaryConfig& record);

// External axis 0 or 1 ("external0_", "external1_"): its motion keys, and
// separately its split-marking keys.
QByteArray externalAxisKey(int axis, const char* suffix);
void readExternalAxisKeys(const QJsonObject& keys, int axis, GalvoRotaryConfig& record);
void writeExternalAxisKeys(QJsonObject& keys, int axis, const GalvoRotaryConfig& record);
void readExternalSplitKeys(const QJsonObject& keys, int axis, GalvoRotaryConfig& record);
void writeExternalSplitKeys(QJsonObject& keys, int axis, const GalvoRotaryConfig& record);

// Loading as the run tools and the drivers load: the record's defaults, then
// every key the device has. The rotary's port is read from "rotaryPort"; an
// external axis's port is its number.
GalvoRotaryConfig loadGalvoRotaryRecord(const QJsonObject& keys);
GalvoRotaryConfig loadExternalAxisRecord(const QJsonObject& keys, int axis);
