#pragma once

#include <QJsonObject>

class QXmlStreamReader;
class QXmlStreamWriter;

// The rotary record of the galvo drivers (stored in the device settings by
// the drivers), and its project block "GalvoRotaryConfig": the driver's
// rotary switch "Enabled" followed by the record's fields.
struct GalvoRotaryConfig {
    QJsonObject extra; // driver keys the record does not model
    int axis = 0;      // 0 X, 1 Y
    int motor = 0;
    float stepsPerUnit = 5000.0f; // steps per rotation
    float unitsPerStep = 1.0f;
    int minSpeed = 500; // pulses per second
    int maxSpeed = 3000;
    int accelTimeMs = 100;
    int returnSpeed = 3000;
    int homeSpeed = 500;
    int homeTimeout = 10;
    bool isRotary = true;
    bool reverseDirection = false;
    bool doReturn = true;
    bool doHome = false;
    bool splitByShape = false;
    bool runWholeSlice = false;
    float splitSize = 5.0f; // mm
    float splitOverlap = 0.0f;
    float maxShapeSize = 20.0f;
    float outputCenter = -1.0f;
    float diameter = 50.0f;
    float objDiameter = 50.0f;
    bool isChuck = true;

    // The fields a project carries are equal (floats as floats).
    bool sameProjectFields(const GalvoRotaryConfig& other) const;
    bool isUsable() const;
};

// The defaults a project's block is compared with.
GalvoRotaryConfig defaultGalvoRotaryRecord();

// The block's children into the switch and the record; always true.
bool readGalvoRotaryConfig(bool& enabled, GalvoRotaryConfig& record, QXmlStreamReader& reader);
bool writeGalvoRotaryConfig(bool enabled, const GalvoRotaryConfig& record, QXmlStreamWriter& writer);
