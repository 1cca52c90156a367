#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

// The cylinder correction of galvo machines as a project carries it
// ("CylinderCorrection"): the driver's switch and the device settings
// "ccAxis", "ccDiameter", "ccFocus" and "ccConvex".
struct CylinderCorrection {
    bool Enabled = false;
    int Axis = 0;
    float Diameter = 50.0f; // mm
    float Focus = 100.0f;
    bool Convex = true;

    bool operator==(const CylinderCorrection&) const = default;
    // Values a driver may take from a file: a known axis, positive sizes.
    bool isUsable() const;
};

// Reads the children of the block into the record; always true.
bool readCylinderCorrection(CylinderCorrection& record, QXmlStreamReader& reader);
// Writes the five children into the opened block; always true.
bool writeCylinderCorrection(const CylinderCorrection& record, QXmlStreamWriter& writer);
