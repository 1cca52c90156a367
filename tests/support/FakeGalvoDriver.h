#pragma once

#include "app/window/ScriptedWindowDriver.h"
#include "device/UserDevice.h"

// A galvo marker's driver for the dialogs and panels that ask it what the
// device can do: the galvo flag, busy, pause, the start and frame inputs and
// the door come from ScriptedWindowDriver; this adds the device name, the
// capability answers (set by the test) and an attached device record whose
// settings the test fills. It sends nothing anywhere.
class FakeGalvoDriver : public ScriptedWindowDriver
{
public:
    FakeGalvoDriver();

    struct Answers {
        QString deviceName = QStringLiteral("Fake Galvo");
        bool frequency = true;
        bool pulseWidth = true;
        bool finePulseWidth = false; // pulse width in 0.05 steps
        bool secondLaserPort = false;
        bool hasSecondLaserPort = false;
        bool maxPower = true;
        bool minPower = false; // galvo sources have no separate minimum
        bool overscan = false;
    };
    Answers answers;
    // The device record the driver is attached to.
    UserDevice device;

    QString GetDeviceName() override { return answers.deviceName; }
    bool SupportsFrequency(float) override { return answers.frequency; }
    bool SupportsPulseWidth() override { return answers.pulseWidth; }
    bool FinePulseWidth() override { return answers.finePulseWidth; }
    bool SupportsSecondLaserPort() override { return answers.secondLaserPort; }
    bool HasSecondLaserPort() override { return answers.hasSecondLaserPort; }
    bool SupportsMaxPower() override { return answers.maxPower; }
    bool SupportsMinPower() override { return answers.minPower; }
    bool SupportsOverscanPercent() override { return answers.overscan; }
};
