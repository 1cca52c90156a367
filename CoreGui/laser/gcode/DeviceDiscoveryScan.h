#pragma once

#include "laser/framework/DiscoveredDevice.h"

#include <QList>
#include <QString>

#include <functional>

class DeviceDiscoverySources;
class ProgressReporter;

// What the scan tells the G-code serial probe about the board it expects
// from the port's USB ids: the probe picks baud rate, DTR and flow control by it.
enum DiscoveryHint : int {
    HintNone = 0,
    HintCh340 = 1,        // a CH340 USB adapter
    HintSmoothieware = 2, // a Smoothieware board
    HintGerbil = 3,       // an STM32 (Gerbil) board
    HintXTool = 5,        // an xTool machine
};

// The family probes the scan runs. Each tries to talk to a device and, when
// it answers, appends one record to the results and returns true. A probe
// that is not part of the program is left empty and counts as finding nothing.
// hook-given: every probe, by the scan's caller
struct DiscoveryProbes {
    using Results = QList<DiscoveredDevice>;
    // Location or FTDI serial number; ftdi: direct USB, else a serial port.
    std::function<bool(Results&, const QString& location, bool ftdi)> ruida;
    // Location and product string; rawUsb: libusb, else a serial port.
    std::function<bool(Results&, const QString& location, const QString& product, bool rawUsb)> topWisdom;
    // Port, hint, the scan's progress and the value to show while identifying.
    std::function<bool(Results&, const QString& port, int hint, ProgressReporter* progress, int progressValue)>
        serialGCode;
    std::function<bool(Results&)> kqwFiber;
    std::function<bool(Results&, const QString& location)> ezCad3;
    std::function<bool(Results&, const QString& location)> jczFiber;
    std::function<bool(Results&, const QString& location)> trocen;
};

// The program's probes: the G-code serial probe and the DSP and galvo
// driver probes, each over the real transports and drivers.
DiscoveryProbes programDiscoveryProbes();

// The search step of the discovery wizard: empties results, then walks the
// FTDI devices, the USB serial ports and the raw USB devices and runs the
// probes their USB ids suggest, behind a progress report that cannot be
// cancelled. Only ports named as USB bridges are probed (the list comes
// without the user's excluded ports); raw USB devices are opened only to read
// the product string one family needs. GUI thread; blocks while probes connect.
void runDeviceDiscoveryScan(QList<DiscoveredDevice>& results, DeviceDiscoverySources& sources,
                            const DiscoveryProbes& probes);

// The location text of a raw USB device, which the probes take as its port:
// "<index|address>".
QString usbDeviceLocation(int index, int address);
