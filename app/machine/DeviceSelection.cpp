#include "machine/DeviceSelection.h"

#include "context/MachineSession.h"

#include "base/SeamRegistry.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "laser/framework/DriverWayOut.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_HTTP_Sync.h"
#include "laser/transport/Connection_TCP.h"
#include "laser/transport/Connection_TCP_Packet.h"
#include "laser/transport/Connection_TCP_Relay.h"
#include "laser/transport/Connection_UDP.h"
#include "laser/transport/Connection_Serial.h"
#include "machinehead/ToolModel.h"

#include <QThread>

namespace {
template <class Transport>
void aimAt(Transport& transport, const TransportTarget& aim)
{
    transport.setPorts(aim.port1, aim.port2);
    transport.setTarget(aim.address);
}

// The relay transport always talks to the bridge on this port.
constexpr quint16 RelayPort = 5005;
// The controller gets a moment between opening its port and the first query.
constexpr unsigned long ConnectSettleMs = 50;
} // namespace

DeviceSelection::DeviceSelection(MachineSession& machine)
    : machine(machine), transportFactory(&DeviceSelection::createTransport)
{
}

QStringList DeviceSelection::emptyHooks() const
{
    return hookGaps("DeviceSelection", {{"messages", bool(messages)}});
}

DeviceSelection::~DeviceSelection()
{
    release();
}

Connection* DeviceSelection::createTransport(int kind, bool gcodeKind)
{
    return createConnection(kind, gcodeKind).release();
}

void DeviceSelection::setTransportFactory(TransportFactory factory)
{
    transportFactory = factory ? std::move(factory) : TransportFactory(&DeviceSelection::createTransport);
}

bool DeviceSelection::create(UserDevice* device)
{
    release();
    if (!device)
        return false;
    std::unique_ptr<Protocol> newDriver(createProtocol(device->Name));
    if (newDriver) {
        newDriver->setMsgCallback(messages ? messages() : nullptr);
        // The driver's settings read these flags, so they are written first.
        device->AsyncSerial = newDriver->IsGCodeDevice();
        device->IsGalvo = newDriver->IsGalvo();
        newDriver->ApplySettings(device);
        machine.initialised() = false;
        // The galvo workers leave the end-of-job event to a run tool that drives a series.
        if (auto* galvo = qobject_cast<Protocol_Galvo*>(newDriver.get()))
            galvo->setRunToolFlag(&appStartupRecord().multiPartRun);
    }
    std::unique_ptr<Connection> newTransport(transportFactory(device->ConnectionKind, device->AsyncSerial));
    if (!newDriver || !newTransport)
        return false; // neither is kept; both are gone when this returns
    driver = std::move(newDriver);
    transport = std::move(newTransport);
    setCurrentProtocol(driver.get());
    setCurrentConnection(transport.get());
    return true;
}

TransportTarget DeviceSelection::networkTargetFor(ConnectionKind kind, Protocol* driver, const QString& info)
{
    TransportTarget aim;
    switch (kind) {
    case ConnectionKind::UDP:
        if (driver && driver->GetUDPPorts(aim.port1, aim.port2))
            aim.address = info;
        else
            aim.port1 = aim.port2 = 0;
        break;
    case ConnectionKind::TCP:
    case ConnectionKind::TCP_Packet: {
        quint16 port = 0;
        if (driver && driver->GetTCPPort(port)) {
            aim = {port, port, info};
        } else {
            qWarning("Protocol::GetTCPPort() failed - TCP connection unsupported by this protocol object");
        }
        break;
    }
    case ConnectionKind::TCP_Relay:
        aim = {RelayPort, RelayPort, info};
        break;
    case ConnectionKind::HTTP:
        aim.address = info;
        break;
    default:
        break;
    }
    return aim;
}

void DeviceSelection::configureTransport(const UserDevice& device, const QString& port)
{
    if (!transport)
        return;
    const ConnectionKind kind = transport->GetKind();
    target = networkTargetFor(kind, driver.get(), device.Info);
    if (kind == ConnectionKind::Serial && !port.isEmpty())
        static_cast<Connection_Serial*>(transport.get())->setPortSpec(port);
    aimNetworkTransport(transport.get(), target);
}

// The network kinds each take their ports and host through setters of their own.
void DeviceSelection::aimNetworkTransport(Connection* connection, const TransportTarget& aim)
{
    if (auto* tcp = qobject_cast<Connection_TCP*>(connection))
        aimAt(*tcp, aim);
    else if (auto* relay = qobject_cast<Connection_TCP_Relay*>(connection))
        aimAt(*relay, aim);
    else if (auto* packets = qobject_cast<Connection_TCP_Packet*>(connection))
        aimAt(*packets, aim);
    else if (auto* udp = qobject_cast<Connection_UDP*>(connection))
        aimAt(*udp, aim);
    else if (auto* http = qobject_cast<Connection_HTTP_Sync*>(connection))
        http->setTarget(aim.address);
}

bool DeviceSelection::connect()
{
    if (!driver || !transport)
        return false;
    driver->LoadConnectionSettings(transport.get());
    QThread::msleep(ConnectSettleMs);
    return driver->Connect();
}

bool DeviceSelection::release()
{
    const bool released = driver || transport;
    target = {};
    if (driver) {
        setCurrentProtocol(nullptr);
        // A device change, a reconnect or the program's end: whatever the
        // driver believes runs, its abort goes out before the link closes.
        DriverWayOut().abortThenWait(*driver);
        // The stream thread still uses the transport and calls the driver.
        driver->stopThreads();
        driver.reset();
        machine.initialised() = false;
    }
    if (transport) {
        setCurrentConnection(nullptr);
        transport->ClosePort();
        transport.reset();
    }
    machine.tools().reset();
    return released;
}
