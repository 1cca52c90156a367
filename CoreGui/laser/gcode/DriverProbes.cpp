#include "laser/gcode/DriverProbes.h"

#include "device/UserDevice.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/transport/Connection_CDM.h"
#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/Connection_Serial.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

constexpr int kGalvoWaitMs = 3000;
constexpr int kGalvoPollMs = 20;
constexpr float kGalvoField = 110.0f; // mm: the usual lens field

// One driver probe: the transport it opens, the driver it makes and what it
// records. The hooks run with the connected driver.
struct DriverProbe {
    int transportKind = -1; // none
    QString target;         // port, serial number or libusb designation
    QString driverKind;     // registry name of the driver
    QString recordName;     // the temporary device record's kind name
    std::function<void(const ControllerProbeContext&, Protocol&)> waitAfterConnect;
    std::function<void(Protocol&, DiscoveredDevice&)> fill;
    bool interruptFirst = false; // Ruida: reset the link before freeing it
};

const DiscoveryAnswers* answersOf(const Protocol& driver)
{
    return dynamic_cast<const DiscoveryAnswers*>(&driver);
}

void aim(Connection& transport, const QString& target)
{
    if (auto* serial = dynamic_cast<Connection_Serial*>(&transport))
        serial->setPortSpec(target);
    else if (auto* ftdi = dynamic_cast<Connection_CDM*>(&transport))
        ftdi->setPortSpec(target);
    else if (auto* usb = dynamic_cast<Connection_LibUSB*>(&transport))
        usb->setPortText(target);
}

void pollUntil(const ControllerProbeContext& context, const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < context.ms(kGalvoWaitMs))
        context.pause(kGalvoPollMs);
}

bool runDriverProbe(const ControllerProbeContext& context, const DriverProbe& probe)
{
    std::unique_ptr<Connection> transport;
    if (probe.transportKind >= 0) {
        transport = context.makeConnection(probe.transportKind, false);
        if (!transport)
            return false;
        aim(*transport, probe.target);
    }
    UserDevice record; // outlives the driver, which keeps a pointer to it
    std::unique_ptr<Protocol> driver = context.makeDriver(probe.driverKind);
    if (!driver) {
        qDebug().noquote() << "No driver for" << probe.driverKind << "in this program";
        return false;
    }
    if (transport) {
        driver->LoadConnectionSettings(transport.get());
        context.pause(50);
    }
    record.Name = probe.recordName;
    record.ConnectionKind = connectionKindNumber(transport ? transport->GetKind() : ConnectionKind::None);
    driver->ApplySettings(&record);

    bool found = false;
    if (driver->Connect()) {
        if (probe.waitAfterConnect)
            probe.waitAfterConnect(context, *driver);
        DiscoveredDevice device;
        device.baudRate = 0;
        device.connectionKind = record.ConnectionKind;
        probe.fill(*driver, device);
        driver->ReadMotionParams(device.motionLimits);
        qDebug().noquote() << "Found" << device.description;
        context.results.append(device);
        found = true;
    }
    if (probe.interruptFirst && transport) {
        transport->Interrupt();
        context.pause(50);
    }
    driver.reset();
    transport.reset();
    return found;
}

void fillGalvo(DiscoveredDevice& device, const QString& kindName, const QString& description)
{
    device.kindName = kindName;
    device.description = description;
    device.workWidth = device.workHeight = kGalvoField;
    device.isGalvo = true;
}

void fillDsp(Protocol& driver, DiscoveredDevice& device, const QString& kindName, const QString& description)
{
    device.kindName = kindName;
    device.description = description;
    if (const DiscoveryAnswers* answers = answersOf(driver)) {
        device.workWidth = answers->bedWidth();
        device.workHeight = answers->bedHeight();
    }
    device.isDsp = true;
}

void waitUntilConnected(const ControllerProbeContext& context, Protocol& driver)
{
    pollUntil(context, [&driver] { return driver.IsConnected(); });
}

} // namespace

QString jczBoardTypeText(int type)
{
    static const char* const names[] = {"Unknown", "LMC2-Lite", "LMC2-Lite-Digital", "USB-Lite",
                                        "LMC4",    "LMC4-Digital", "LMC-Dynamic"};
    if (type < 0 || type >= int(std::size(names)))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(names[type]);
}

bool probeKqwFiber(const ControllerProbeContext& context)
{
    DriverProbe probe;
    probe.driverKind = probe.recordName = QStringLiteral("KQWFiber");
    probe.waitAfterConnect = waitUntilConnected;
    probe.fill = [](Protocol&, DiscoveredDevice& device) {
        fillGalvo(device, QStringLiteral("KQWFiber"), QStringLiteral("KQWFiber"));
    };
    return runDriverProbe(context, probe);
}

bool probeEzCad3(const ControllerProbeContext& context, const QString& usbDesignation)
{
    DriverProbe probe;
    probe.transportKind = static_cast<int>(ConnectionKind::LibUSB);
    probe.target = usbDesignation;
    probe.driverKind = probe.recordName = QStringLiteral("EZCad 3");
    probe.waitAfterConnect = [](const ControllerProbeContext& c, Protocol& driver) {
        pollUntil(c, [&driver] { return answersOf(driver) && !answersOf(driver)->boardName().isEmpty(); });
    };
    probe.fill = [](Protocol& driver, DiscoveredDevice& device) {
        QString board = answersOf(driver) ? answersOf(driver)->boardName() : QString();
        if (board.isEmpty())
            board = QStringLiteral("Unknown");
        fillGalvo(device, QStringLiteral("EZCad 3"), QStringLiteral("EZCad 3 (%1)").arg(board));
    };
    return runDriverProbe(context, probe);
}

bool probeJczFiber(const ControllerProbeContext& context, const QString& usbDesignation)
{
    DriverProbe probe;
    probe.transportKind = static_cast<int>(ConnectionKind::LibUSB);
    probe.target = usbDesignation;
    probe.driverKind = probe.recordName = QStringLiteral("JCZFiber");
    // The link opens before the worker has identified the board: wait for its type.
    probe.waitAfterConnect = [](const ControllerProbeContext& c, Protocol& driver) {
        pollUntil(c, [&driver] { return driver.IsConnected() && answersOf(driver) && answersOf(driver)->boardType() != 0; });
    };
    probe.fill = [](Protocol& driver, DiscoveredDevice& device) {
        const int type = driver.IsConnected() && answersOf(driver) ? answersOf(driver)->boardType() : 0;
        fillGalvo(device, QStringLiteral("JCZFiber"), QStringLiteral("JCZFiber (%1)").arg(jczBoardTypeText(type)));
    };
    return runDriverProbe(context, probe);
}

bool probeRuida(const ControllerProbeContext& context, const QString& port, bool ftdi)
{
    DriverProbe probe;
    probe.transportKind = static_cast<int>(ftdi ? ConnectionKind::CDM : ConnectionKind::Serial);
    probe.target = port;
    probe.driverKind = probe.recordName = QStringLiteral("Ruida");
    probe.interruptFirst = true;
    probe.fill = [port](Protocol& driver, DiscoveredDevice& device) {
        const QString model = answersOf(driver) ? answersOf(driver)->modelName() : QString();
        fillDsp(driver, device, QStringLiteral("Ruida"), QStringLiteral("Ruida ") + model);
        device.portName = port;
    };
    return runDriverProbe(context, probe);
}

bool probeTopWisdom(const ControllerProbeContext& context, const QString& port, const QString& product, bool libusb)
{
    DriverProbe probe;
    probe.transportKind = static_cast<int>(libusb ? ConnectionKind::LibUSB : ConnectionKind::Serial);
    probe.target = port;
    probe.driverKind = probe.recordName = QStringLiteral("TopWisdom");
    probe.fill = [port, product](Protocol& driver, DiscoveredDevice& device) {
        QString description = QStringLiteral("TopWisdom");
        if (!product.isEmpty())
            description += u' ' + product;
        fillDsp(driver, device, QStringLiteral("TopWisdom"), description);
        device.portName = port;
    };
    return runDriverProbe(context, probe);
}

bool probeTrocen(const ControllerProbeContext& context, const QString& usbDesignation)
{
    DriverProbe probe;
    probe.transportKind = static_cast<int>(ConnectionKind::LibUSB);
    probe.target = usbDesignation;
    probe.driverKind = QStringLiteral("Trocen-AWC");
    probe.recordName = QStringLiteral("Trocen");
    probe.fill = [](Protocol& driver, DiscoveredDevice& device) {
        if (auto* answers = dynamic_cast<DiscoveryAnswers*>(&driver))
            answers->queryDevice();
        fillDsp(driver, device, QStringLiteral("Trocen-AWC"), QStringLiteral("Trocen-AWC"));
    };
    return runDriverProbe(context, probe);
}
