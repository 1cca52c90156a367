#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

// The rotary attachment of gantry machines as a project carries it
// ("GantryRotaryConfig"): the driver's rotary values ("rotaryMode",
// "rotaryAxis", "rotarySteps", "rotaryDiameter") and the device settings
// "mirrorRotaryOutput", "rotaryIsChuck" and "rotaryObjDiameter".
struct GantryRotaryConfig {
    bool Enabled = false;
    int Axis = 1;
    float Diameter = 50.0f; // mm
    float StepsPerRotation = 360.0f;
    bool MirrorOutput = false;
    bool IsChuck = true;
    float ObjectDiameter = 50.0f; // mm

    bool operator==(const GantryRotaryConfig&) const = default;
    bool isUsable() const;
};

bool readGantryRotaryConfig(GantryRotaryConfig& record, QXmlStreamReader& reader);
bool writeGantryRotaryConfig(const GantryRotaryConfig& record, QXmlStreamWriter& writer);
