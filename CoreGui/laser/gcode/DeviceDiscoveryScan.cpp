#include "laser/gcode/DeviceDiscoveryScan.h"

#include "base/DebugLogFlag.h"
#include "base/ProgressReporter.h"
#include "laser/framework/GalvoBoardUsbIds.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/DeviceDiscoverySources.h"
#include "laser/gcode/DriverProbes.h"
#include "laser/gcode/SerialGCodeProbe.h"
#include "laser/transport/SerialPortExclusions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <exception>

namespace {

// USB ids of the boards the scan recognises.
struct UsbId {
    quint16 vendor;
    quint16 product;
    bool matches(quint16 v, quint16 p) const { return v == vendor && p == product; }
};
constexpr UsbId SmoothieBoard{0x1D50, 0x6015};
constexpr UsbId Stm32Board{0x0483, 0x5740};
constexpr UsbId Vexlar2Board{0x1FC9, 0x81D9};
constexpr UsbId Ch340Adapter{0x1A86, 0x7523};
constexpr UsbId AtmegaBoard{0xFFFF, 0x0005};
constexpr UsbId UnoBoard{0x2341, 0x0043};
constexpr UsbId FtdiAdapter{0x0403, 0x6001};
constexpr UsbId TrocenBoard1{0x1FC9, 0x0083};
constexpr UsbId TrocenBoard2{0x1FC9, 0x0085};
constexpr UsbId TopWisdomBoard{0x1FC9, 0x201E};
constexpr UsbId M2NanoBoard{0x1A86, 0x5512};
constexpr int LibUsbConnection = 6;
constexpr int FtdiRetryPauseMs = 200;

void debugLog(const QString& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
}

QString hex4(quint16 value) { return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')); }

// A probe missing from the table finds nothing.
template <class Probe, class... Args>
bool runProbe(const Probe& probe, Args&&... args)
{
    return probe && probe(std::forward<Args>(args)...);
}

class Scan
{
public:
    Scan(QList<DiscoveredDevice>& found, DeviceDiscoverySources& lists, const DiscoveryProbes& table)
        : results(found), sources(lists), probes(table)
    {
    }

    void run();

private:
    void scanSerialPort(const SerialPortDescription& port);
    void scanUsbDevices();
    void scanUsbDevice(const UsbDeviceEntry& device);
    bool gcodeProbe(const QString& port, int hint)
    {
        return runProbe(probes.serialGCode, results, port, hint, progress.get(), value);
    }

    QList<DiscoveredDevice>& results;
    DeviceDiscoverySources& sources;
    const DiscoveryProbes& probes;
    std::unique_ptr<ProgressReporter> progress;
    int value = 0;
};

void Scan::run()
{
    results.clear();
    const QList<SerialPortDescription> ports = sources.serialPorts();
    const int maximum = 2 * int(ports.size()) + 4;
    progress = createProgress(
        {QCoreApplication::translate("DeviceDiscoveryWizard", "Scanning for connected devices..."), false});
    progress->setRange(0, maximum);
    progress->report(0);
    QThread::msleep(10);
    progress->report(0);

    for (const QString& serial : sources.ftdiDevices())
        runProbe(probes.ruida, results, serial, true);
    progress->report(value = 1);

    const SerialPortExclusions* exclusions = serialPortExclusions();
    const QStringList excluded = exclusions ? exclusions->excludedPorts() : QStringList();
    for (const SerialPortDescription& port : ports) {
        // Only USB bridges the user did not exclude (even while excluded ports
        // are shown): probe bytes on a built-in UART, a modem or a port the
        // user reserved for another device could do harm.
        if (!isUsbSerialPortName(port.name) || excluded.contains(port.name))
            continue;
        scanSerialPort(port);
        progress->report(++value);
    }

    try {
        scanUsbDevices();
    } catch (const std::exception&) {
        debugLog(QStringLiteral("DeviceDiscover: Exception thrown during LibUSB scan"));
    }
    progress->report(maximum + 2);
    progress.reset();
}

void Scan::scanSerialPort(const SerialPortDescription& port)
{
    const quint16 pid = port.productId;
    const quint16 vid = port.vendorId;
    debugLog(QStringLiteral("Found port: PID %1 VID %2").arg(pid).arg(vid));
    debugLog(QStringLiteral("Manufacturer: %1").arg(port.manufacturer));
    debugLog(QStringLiteral("Product: %1 on %2").arg(port.description, port.name));
    const QString location = port.systemLocation.isEmpty() ? port.name : port.systemLocation;

    if (SmoothieBoard.matches(vid, pid)) {
        debugLog(QStringLiteral("Smoothieware / Vexlar 2"));
        gcodeProbe(location, HintSmoothieware);
    } else if (Stm32Board.matches(vid, pid)) {
        debugLog(QStringLiteral("STM32: Probably Gerbil-STM"));
        gcodeProbe(location, HintGerbil);
    } else if (Vexlar2Board.matches(vid, pid)) {
        debugLog(QStringLiteral("Vexlar 2 / Core"));
    } else if (Ch340Adapter.matches(vid, pid)) {
        if (!gcodeProbe(location, HintCh340))
            gcodeProbe(location, HintXTool);
    } else if (AtmegaBoard.matches(vid, pid)) {
        debugLog(QStringLiteral("Atmega: Probably GRBL, could be LPC"));
        gcodeProbe(location, HintNone);
    } else if (UnoBoard.matches(vid, pid)) {
        debugLog(QStringLiteral("Uno: Probably GRBL"));
        gcodeProbe(location, HintNone);
    } else if (FtdiAdapter.matches(vid, pid)) {
        debugLog(QStringLiteral("FTDI: Probable Ruida / TopWisdom (possibly GRBL)"));
        if (runProbe(probes.ruida, results, location, false))
            return;
        QThread::msleep(FtdiRetryPauseMs);
        if (!runProbe(probes.topWisdom, results, location, QString(), false))
            gcodeProbe(location, HintNone);
    } else {
        gcodeProbe(location, HintNone);
    }
}

void Scan::scanUsbDevices()
{
    const std::optional<QList<UsbDeviceEntry>> devices = sources.usbDevices();
    if (!devices)
        return;
    for (const UsbDeviceEntry& device : *devices)
        scanUsbDevice(device);
}

void Scan::scanUsbDevice(const UsbDeviceEntry& device)
{
    const quint16 vid = device.vendorId;
    const quint16 pid = device.productId;
    debugLog(QStringLiteral("Vend: %1  Prod: %2").arg(hex4(vid), hex4(pid)));
    if (isKqwBoardUsbId(vid, pid) && runProbe(probes.kqwFiber, results))
        return;
    const QString location = usbDeviceLocation(device.index, device.address);
    QString product;
    if (TopWisdomBoard.matches(vid, pid)) {
        // The only device the scan opens itself: the product string names the board.
        const std::optional<QString> text = sources.usbProductString(device);
        if (!text)
            return;
        product = *text;
    }
    if (TrocenBoard1.matches(vid, pid) || TrocenBoard2.matches(vid, pid)) {
        runProbe(probes.trocen, results, location);
    } else if (TopWisdomBoard.matches(vid, pid)) {
        runProbe(probes.topWisdom, results, location, product, true);
    } else {
        const bool jczId = isJczBoardUsbId(vid, pid);
        const bool jczFound = jczId && runProbe(probes.jczFiber, results, location);
        if (!jczFound && vid == ezCad3BoardUsbId.vendor) {
            if (!ezCad3BoardUsbId.matches(vid, pid))
                return;
            runProbe(probes.ezCad3, results, location);
        }
    }
    if (M2NanoBoard.matches(vid, pid)) {
        DiscoveredDevice nano;
        nano.description = QStringLiteral("M2 Nano");
        nano.kindName = QStringLiteral("LihuiyuLabs (Not Supported)");
        nano.connectionKind = LibUsbConnection;
        nano.baudRate = 0;
        nano.supported = false;
        results.append(nano);
    }
}

} // namespace

QString usbDeviceLocation(int index, int address) { return QStringLiteral("<%1|%2>").arg(index).arg(address); }

void runDeviceDiscoveryScan(QList<DiscoveredDevice>& results, DeviceDiscoverySources& sources,
                            const DiscoveryProbes& probes)
{
    Scan(results, sources, probes).run();
}

DiscoveryProbes programDiscoveryProbes()
{
    using Results = DiscoveryProbes::Results;
    DiscoveryProbes probes;
    probes.serialGCode = [](Results& results, const QString& port, int hint, ProgressReporter* progress,
                            int progressValue) {
        ControllerProbeContext context(results);
        if (progress)
            context.setProgress = [progress](int value) { progress->report(value); };
        return probeSerialGCode(context, port, static_cast<SerialProbeType>(hint), progressValue);
    };
    probes.ruida = [](Results& results, const QString& location, bool ftdi) {
        return probeRuida(ControllerProbeContext(results), location, ftdi);
    };
    probes.topWisdom = [](Results& results, const QString& location, const QString& product, bool rawUsb) {
        return probeTopWisdom(ControllerProbeContext(results), location, product, rawUsb);
    };
    probes.kqwFiber = [](Results& results) { return probeKqwFiber(ControllerProbeContext(results)); };
    probes.ezCad3 = [](Results& results, const QString& location) {
        return probeEzCad3(ControllerProbeContext(results), location);
    };
    probes.jczFiber = [](Results& results, const QString& location) {
        return probeJczFiber(ControllerProbeContext(results), location);
    };
    probes.trocen = [](Results& results, const QString& location) {
        return probeTrocen(ControllerProbeContext(results), location);
    };
    return probes;
}
