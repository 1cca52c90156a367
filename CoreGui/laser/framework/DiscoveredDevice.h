#pragma once

#include "device/MotionSimSettings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One controller the device discovery recognised; the new-device wizard turns
// it into a device record. Probes append records to the wizard's list.
struct DiscoveredDevice {
    QString kindName;         // registry name of the device kind
    QString portName;         // port, FTDI serial number or libusb designation; empty: found by the transport
    float workWidth = 0.0f;   // mm
    float workHeight = 0.0f;  // mm
    QString description;      // shown in the wizard's list, and the new device's name
    int maxPowerValue = 0;    // G-code S maximum; above 0 it becomes "S_Scale"
    int statusReportMask = 0; // GRBL $10
    int laserMode = -1;       // GRBL $32; -1 when not read
    int connectionKind = 0;   // transport kind
    bool perMinuteSpeeds = false;
    int baudRate = 115200;    // 0 keeps the kind's own default
    bool homingEnabled = true;
    bool enableDtr = true;
    bool isDsp = false;
    bool isGalvo = false;
    bool supported = true;
    QJsonObject settings;     // device-record keys merged into the new device
    MotionSimSettings motionLimits;
};

using DiscoveredDeviceList = QList<DiscoveredDevice>;
