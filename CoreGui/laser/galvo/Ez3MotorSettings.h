#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// One stepper or servo motor of an EZCad 3 station as its Motors.ini
// "MOTOR%1" section gives it: travel per revolution (the axis's unit), steps
// per revolution, speeds in units per second and accelerations in units per
// second squared. The values at creation are EZCad 3's own; the device keeps
// each field as "motor%1_" and the field's name.
struct Ez3MotorSettings {
    bool Enable = false;
    bool Invert = false;
    bool OutNeg = false;
    double DistPerRound = 10.0;
    double PulsePerRound = 12800.0;
    double MinVel = 0.0;
    double MaxVel = 100.0;
    double Acceleration = 100.0;
    double Deceleration = 100.0;
    bool EnableHome = false;
    bool HomeLowValid = false;
    bool HomeDirPos = false;
    bool HomeFindIndex = false;
    double HomePos = 0.0;
    double HomingFindVel = 100.0;
    double HomingLeaveVel = 1.0;
    bool EnableLimit = false;
    bool LimitLowValid = false;
    double Backlash = 0.0;
    bool MarkFinishGotoStart = false;
    bool HomeFinishGotoPos = false;
    double HomeFinishGotoPosVal = 0.0;
    bool EnableAccurateHome = false;

    // A Motors.ini flag: a whole number other than 0 (text, a fraction or
    // nothing is false).
    static bool flag(const QJsonValue& value);

    // Every field from the section: a flag as `flag` reads it, a number as
    // given or, when missing or not a number, its value at creation.
    void read(const QJsonObject& section);
    // The 23 "motor<index>_" keys: flags as bools, numbers narrowed to 32-bit
    // floats (saturated).
    void write(QJsonObject& settings, int index) const;
    // The motor's summary line (steps per unit, speeds in steps per second,
    // the time to accelerate from the lowest to the highest speed).
    QString summaryLine(int index, const QString& name) const;
};

// The display names of the six motors: "Bed X", "Bed Y", "Z", "A (Rotary)",
// "Spare 1", "Spare 2".
const QStringList& ez3MotorNames();
