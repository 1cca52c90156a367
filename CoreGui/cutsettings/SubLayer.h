#pragma once

#include "cutsettings/CutType.h"

#include <QString>

#include <bitset>

class JsonObjectBuilder;
class QJsonObject;
class QXmlStreamReader;
class QXmlStreamWriter;

// The shape of a cut's lead-in and lead-out. The values are the order of the
// stored names ("line", "arc").
enum class LeadStyle : int { Line = 0, Arc = 1 };

// Which shapes a fill or image set scans together: each shape on its own, each
// group, or all of the layer. The values are the order of the stored names
// ("individual", "byGroup", "mergeAll").
enum class ScanOptimisation : int { Individual = 0, ByGroup = 1, MergeAll = 2 };

// One parameter set of a layer: one way of processing the layer's shapes.
// A plain value type; the first set of a CutSetting carries the layer's type.
struct SubLayer {
    int type = CutType_Cut;
    bool suboutput = true; // false skips this set
    float minPower = 20.0f;
    float maxPower = 20.0f;
    float minPower2 = 20.0f;
    float maxPower2 = 20.0f;
    bool enableLaser1 = true;
    bool enableLaser2 = false;
    bool defaultPower1 = false; // leave the power to the controller's default
    bool defaultPower2 = false;
    bool defaultSpeed = false;
    int frequency = 20000;
    bool overrideFrequency = false;
    int fiberPulseWidth = 100;
    float speed = 100.0f; // mm/s
    float kerf = 0.0f;
    float zOffset = 0.0f;
    float uOffset = 0.0f;
    int numPasses = 1;
    float zPerPass = 0.0f;
    float startDelay = 0.0f;
    float endDelay = 0.0f;
    float throughPower = 0.0f;
    float throughPower2 = 0.0f;
    bool enableCutThroughStart = false;
    bool enableCutThroughEnd = false;
    bool perforate = false;
    float perfLen = 0.1f;
    float perfSkip = 0.1f;
    bool dotMode = false;
    float dotTime = 0.0f;
    float dotSpacing = 0.1f;
    int PPI = 200;
    bool enablePPI = false;
    bool runBlower = true;
    bool autoBlower = false;
    bool blowerSpeedOverride = false;
    float blowerSpeedPercent = 100.0f;
    float overcut = 0.0f;
    float rampLength = 0.0f;
    bool rampOuter = false;
    bool leadIn = false;
    bool leadOut = false;
    float leadLength = 0.0f;
    float leadAngle = 0.0f;
    LeadStyle leadStyle = LeadStyle::Arc;
    bool bidir = true;
    bool crossHatch = false;
    bool floodFill = false;
    bool autoRotate = false;
    ScanOptimisation scanOpt = ScanOptimisation::MergeAll;
    float interval = 0.1f;
    float angle = 0.0f;
    float anglePerPass = 0.0f;
    float passAngleOffset = 0.0f; // accumulated auto-rotation; never stored
    float dotWidth = 0.08f;
    bool useDotCorrection = false;
    bool isCleanup = false;
    bool overscan = true;
    float overscanPercent = 2.5f;
    float dccValue = 100.0f;
    float QPulseWidth = 200.0f;
    int LaserOn_TC = 100;
    int LaserOff_TC = 100;
    int End_TC = 100;
    int Polygon_TC = 100;
    float JumpSpeed = 4000.5f;
    int MinJumpDelay = 10;
    int MaxJumpDelay = 85;
    float JumpDistLimit = 10.0f;
    float wobbleStep = 0.05f;
    float wobbleSize = 0.1f;
    bool wobbleEnable = false;
    bool OverrideGalvoTimings = false;
    bool useAltSource = false;
    bool tabsEnabled = false;
    bool builderMark = true; // job builder's working mark; never stored
    QString subname;
    bool forceConstantPower = false;

    // Whether any stored value differs from the other set's (floats as floats,
    // a NaN always differs). The working fields passAngleOffset and builderMark
    // are not compared.
    bool differsFrom(const SubLayer& other) const;

    // XML form. With index >= 0 the attributes "type" and "index" come first
    // (inside a "SubLayer" element); with -1 only the values are written.
    void WriteXml(QXmlStreamWriter& writer, int index) const;
    // Reads one value element into the set when its name is a parameter-set
    // key; leaves the reader inside the element.
    void ReadXml(QXmlStreamReader& reader);
    // Reads a whole "SubLayer" element; returns its "index" attribute.
    int ReadXmlElement(QXmlStreamReader& reader);

    // JSON form; a negative index writes no "index" key.
    void WriteJson(QJsonObject& object, int index) const;
    // The same members, for an object being built.
    void writeJsonMembers(JsonObjectBuilder& object, int index) const;
    // Reads the keys present; returns "index", or -1 when it is missing.
    int ReadJson(const QJsonObject& object);
    // The same, given which fields (by their place in subLayerFields()) the
    // object has a member for.
    int readJsonMembers(const QJsonObject& object, const std::bitset<128>& present);

    // True when the lead-in/lead-out group belongs to this set's stored form.
    bool writesLeadGroup() const { return type == CutType_Cut && (leadIn || leadOut); }
};
