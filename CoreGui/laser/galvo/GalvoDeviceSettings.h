#pragma once

#include "laser/galvo/GalvoKind.h"
#include "laser/galvo/MotorRecord.h"

#include <QJsonObject>
#include <QString>

#include <array>

struct UserDevice;

// The motion and delay defaults every galvo driver holds (mm/s, µs, mm).
struct GalvoMotionDefaults {
    float frameSpeed = 4000.0f;
    float maxSpeed = 7000.0f;
    int laserOnDelay = 100; // may be negative
    int laserOffDelay = 100;
    int endDelay = 100;
    int polygonDelay = 100;
    float jumpSpeed = 4000.0f;
    int minJumpDelay = 200;
    int maxJumpDelay = 400;
    float maxJumpDistance = 10.0f;

    bool operator==(const GalvoMotionDefaults&) const = default;
};

// The direction, output scale and distortion factors of one galvo (1 = none).
struct GalvoFactors {
    float sign = 1.0f;
    float scale = 1.0f;
    float bulge = 1.0f;
    float skew = 1.0f;
    float trapezoid = 1.0f;

    bool operator==(const GalvoFactors&) const = default;
};

// A board I/O bit (0 to 15; -1 for none) and whether its signal is active high.
struct GalvoPort {
    int bit = -1;
    bool activeHigh = true;

    bool operator==(const GalvoPort&) const = default;
};

// Every galvo device key, as the three drivers read it from the device record.
// A key a driver does not read keeps its default; so does a missing key or one
// of another JSON type. Constructed for a kind, it holds that kind's defaults.
struct GalvoDeviceSettings {
    explicit GalvoDeviceSettings(GalvoKind kind = GalvoKind::Jcz);

    GalvoMotionDefaults motion;

    // Field, lens and galvo axes
    QString correctionFile;
    bool enableCorFile = false; // EZCad 3
    bool corScaleOverride = false;
    float fieldOffsetX = 0.0f; // mm
    float fieldOffsetY = 0.0f;
    float fieldAngle = 0.0f; // degrees
    bool galvo1IsX = true;
    GalvoFactors galvo1;
    GalvoFactors galvo2;
    bool reverseX = false; // EZCad 3
    bool reverseY = false;
    bool reverseZ = false;

    // Laser source ("Laser_Type" numbering per kind: fibre is 1 on KQW and JCZ, 2 on EZCad 3)
    int laserType = 1;
    int fiberType = 0;
    float minFreq = 20.0f; // kHz
    float maxFreq = 80.0f;
    bool tickleEnable = true;
    float ticklePulse = 1.0f; // µs
    float tickleFreq = 5.0f;  // kHz
    bool pwmEnabled = true;
    bool analogEnabled = false;       // KQW
    bool laser2AnalogEnabled = false; // KQW, with a second-source port
    bool qPulseWidthEnabled = false;
    bool oscillatorOnDemand = false;
    float openMODelay = 8000.0f; // ms
    float uvMinPulse = 1.0f;     // ns
    float uvMaxPulse = 20.0f;
    float spiSimmer = 0.0f;
    bool co2FpkEnable = false;
    float co2FpkStart = 10.0f;
    float co2FpkIncrement = 10.0f;
    float changePulseWidthDelay = 10000.0f; // EZCad 3 from here to alwaysOpenMO
    bool pulseWidthReverse = false;
    float onLagTime = 0.0f;
    int laserOnTime = 0;
    float laserCoolingTime = 0.0f;
    int pwmOnDelay = 0;
    bool enableFirstOpenLaserDelay = false;
    bool alwaysOpenMO = false;

    // I/O ports
    GalvoPort ready;
    GalvoPort busy;
    GalvoPort redLight;
    GalvoPort startFrame;
    GalvoPort startMark;
    GalvoPort stopMark;
    GalvoPort doorProtect;
    GalvoPort doneMark;
    GalvoPort focusLight;   // KQW
    GalvoPort chooseLaser2; // KQW and JCZ
    bool startMarkPulseMode = true;
    int doneMarkDuration = 50; // ms
    int filterTime = 0;        // EZCad 3
    int inputIOMask = 7;       // EZCad 3: the base of the masks below
    int outputIOMask = 7;

    // Red light
    bool redLightAlways = false;
    bool redLightBlanking = false;
    int redLightJumpDelay = 100; // µs
    float redDotOffsetX = 0.0f;  // mm
    float redDotOffsetY = 0.0f;
    float redDotScaleX = 1.0f;
    float redDotScaleY = 1.0f;
    float redDotRestX = 0.0f; // mm, 0 is the field centre
    float redDotRestY = 0.0f;

    // EZCad 3 board values
    bool hardFlyEnabled = false;
    int paramIntEnHardFly = 0;
    bool minDistanceTriggerEnabled = false;
    bool minTimeTriggerEnabled = false;
    float flyMinTriggerDistance = 5.0f;
    float flyMinTriggerTime = 1.0f;
    quint16 cmdListSize = 1000;
    int scannerType = 0;
    bool enableInPosition = false;
    float positionTolerance = 0.005f;
    int inPositionTime = 30;
    int inPositionTimeLimit = 300;
    int stepperPulseWidth = 5;

    // EZCad 3 motor table
    std::array<MotorRecord, 6> motors{};
    bool hasMotorConfig = false;
    int motorCount = 0;
    bool useInterSoftInvert = false;
    float focusPos = 0.0f;

    // Derived
    float fieldSize = 100.0f;        // mm
    float galvoUnitsPerMm = 655.35f; // KQW: 65535 / field size
    quint16 inputMask = 7;           // EZCad 3: the ports shown as inputs
    quint16 outputMask = 7;

    bool operator==(const GalvoDeviceSettings&) const = default;
};

// Fills the record from the device record's settings for the kind, as that
// driver reads them, and applies the kind's rules. EZCad 3 writes its one-time
// motor migration and a corrected "ZMotorIndex" into the device's settings.
void loadGalvoDeviceSettings(GalvoDeviceSettings& settings, GalvoKind kind, UserDevice& device);

// Every galvo key of a device record (the Z keys and the EZCad 3 command list
// size included), each with the value the kind's driver takes when the record
// lacks it: what a settings form shows for a key not stored. A key the kind
// does not read holds the drivers' common default.
QJsonObject galvoDefaultKeys(GalvoKind kind);
