#pragma once

#include "device/MotionSimSettings.h"

#include <QJsonObject>
#include <QString>

// One controller that the discovery scan found; the discovery wizard turns it
// into a device record.
struct DiscoveredDevice {
    QString kindName;        // device kind in the registry
    QString portName;        // port, FTDI serial number or libusb location; empty: the transport finds it
    float workWidth = 0.0f;  // mm
    float workHeight = 0.0f; // mm
    QString description;     // shown in the wizard's list; also the new device's name
    int maxPowerValue = 0;   // the S maximum; above 0 it becomes "S_Scale"
    int statusReportMask = 0; // GRBL $10
    int laserMode = -1;       // GRBL $32; -1 when not read
    int connectionKind = 0;   // transport kind
    bool perMinuteSpeeds = false;
    int baudRate = 115200; // 0 keeps the kind's own default
    bool homingEnabled = true;
    bool enableDtr = true;
    bool isDsp = false;
    bool isGalvo = false;
    bool supported = true; // the program can drive this device
    QJsonObject settings;  // device-record keys merged into the new device
    MotionSimSettings motionLimits;
};
