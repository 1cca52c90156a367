#pragma once

#include <QString>

class QIODevice;

// Reads a project file only up to its root element, so that the program can
// warn about a newer version or another device before loading it. For a
// project root: `appVersion` from "AppVersion" ("0.8.06" when missing or empty)
// and `deviceName` from "DeviceName". Another root empties both; no element at
// all leaves both as they were.
void peekProjectHeader(QIODevice* device, QString& appVersion, QString& deviceName);
