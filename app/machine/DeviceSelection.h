#pragma once

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class Connection;
enum class ConnectionKind : int;
class MachineSession;
class Protocol;
class ProtocolMsgCallback;
struct UserDevice;

// Where a network transport is aimed: its two ports and the target address
// (the host of an HTTP transport). Empty for the other kinds.
struct TransportTarget {
    quint16 port1 = 0;
    quint16 port2 = 0;
    QString address;
    bool isSet() const { return port1 != 0 || port2 != 0 || !address.isEmpty(); }
    bool operator==(const TransportTarget&) const = default;
};

// The only owner of the selected machine's driver and transport: creates them
// for a device record, configures and connects them, and releases them. The
// global current driver and transport (currentProtocol, currentConnection)
// mirror what it holds; the machine session's synchronised flag and head
// model start again with every driver. The main window owns one and brings
// its controls in line around it. GUI thread only.
class DeviceSelection
{
public:
    // Makes the transport of a kind; null when the kind has none here. For the
    // serial kind the flag picks the streaming transport (G-code drivers).
    using TransportFactory = std::function<Connection*(int kind, bool gcodeKind)>;

    explicit DeviceSelection(MachineSession& machine);
    ~DeviceSelection();
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    // The transports this program has: serial and none. The network kinds
    // wait for their transports.
    static Connection* createTransport(int kind, bool gcodeKind);
    void setTransportFactory(TransportFactory factory);
    // Handed to every driver right after it is created.
    // Gives each new driver the sender it reports through (one per driver, so
    // that messages a released driver left behind can be told apart).
    using MessageSource = std::function<ProtocolMsgCallback*()>;
    void setMessageSource(MessageSource source) { messages = std::move(source); }
    QStringList emptyHooks() const;

    // Releases the current pair, then creates the driver of the record's kind
    // and the transport of its connection kind. True when both exist; otherwise
    // neither is kept. A null record only releases.
    bool create(UserDevice* device);
    // Aims the transport: the port text for the serial kind (a port name, a
    // path or "pid:vid" pairs; empty keeps what the driver sets), the network
    // target for the network kinds.
    void configureTransport(const UserDevice& device, const QString& port);
    // Hands the transport to the driver and connects; the driver's answer.
    bool connect();
    // Sends the driver's abort and waits for its stop (DriverWayOut: whatever
    // the driver believes runs, a device change, a reconnect or the program's
    // end never leaves a job running unasked), deletes the driver (joining its
    // I/O thread) and then closes and deletes the transport, before returning, so no thread of the old machine runs
    // while the next one is created. Resets the head state. True when
    // something was released.
    bool release();

    Protocol* protocol() const { return driver.get(); }
    Connection* connection() const { return transport.get(); }
    TransportTarget networkTarget() const { return target; }

    // The target a transport of the kind takes for a driver and the record's
    // address ("Info"); empty for kinds that are not reached over the network
    // or when the driver has no port for the kind.
    static TransportTarget networkTargetFor(ConnectionKind kind, Protocol* driver, const QString& info);

private:
    static void aimNetworkTransport(Connection* connection, const TransportTarget& aim);
    MachineSession& machine;
    std::unique_ptr<Protocol> driver;
    std::unique_ptr<Connection> transport;
    // hook-default: the transport of the device's connection kind
    TransportFactory transportFactory;
    MessageSource messages;
    TransportTarget target;
};
