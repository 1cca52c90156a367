#include "machine/DeviceSelection.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_None.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "machinehead/ToolModel.h"

#include <QThread>

namespace {
// The relay transport always talks to the bridge on this port.
constexpr quint16 RelayPort = 5005;
// The controller gets a moment between opening its port and the first query.
constexpr unsigned long ConnectSettleMs = 50;
} // namespace

DeviceSelection::DeviceSelection() : transportFactory(&DeviceSelection::createTransport) {}

DeviceSelection::~DeviceSelection()
{
    release();
}

Connection* DeviceSelection::createTransport(int kind, bool gcodeKind)
{
    if (!findConnectionType(kind))
        return nullptr;
    switch (static_cast<ConnectionKind>(kind)) {
    case ConnectionKind::Serial:
        if (gcodeKind)
            return new Connection_Serial_Async;
        return new Connection_Serial_Sync;
    case ConnectionKind::None:
        return new Connection_None;
    default:
        return nullptr;
    }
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
        newDriver->setMsgCallback(messages);
        // The driver's settings read these flags, so they are written first.
        device->AsyncSerial = newDriver->IsGCodeDevice();
        device->IsGalvo = newDriver->IsGalvo();
        newDriver->ApplySettings(device);
        deviceInitialised() = false;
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

NetworkTarget DeviceSelection::networkTargetFor(int kind, Protocol* driver, const QString& info)
{
    NetworkTarget aim;
    switch (static_cast<ConnectionKind>(kind)) {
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
    const int kind = transport->GetKind();
    target = networkTargetFor(kind, driver.get(), device.Info);
    if (kind == static_cast<int>(ConnectionKind::Serial) && !port.isEmpty())
        static_cast<Connection_Serial*>(transport.get())->setPortSpec(port);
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
        // Deleting the driver joins its stream thread, which still uses the transport.
        driver.reset();
        deviceInitialised() = false;
    }
    if (transport) {
        setCurrentConnection(nullptr);
        transport->ClosePort();
        transport.reset();
    }
    toolModel().reset();
    return released;
}
