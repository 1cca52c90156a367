#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

// Transport kinds as stored in device records. 7, 9 and 10 are unused.
enum class ConnectionKind : int {
    Serial = 0,
    CDM = 1,
    UDP = 2,
    TCP = 3,
    TCP_Relay = 4,
    TCP_Packet = 5,
    LibUSB = 6,
    HTTP = 8,
    None = 11,
};

constexpr int connectionKindNumber(ConnectionKind kind)
{
    return static_cast<int>(kind);
}
// The kind of a stored number; nothing for an unused one (7, 9, 10), for
// -1 (a record without a transport) and anything out of range.
std::optional<ConnectionKind> connectionKindFromNumber(int number);

// Registry name (the stored key) and display name of a kind.
QString connectionKindName(ConnectionKind kind);
QString connectionKindDisplayName(ConnectionKind kind);
// The same for a stored number: empty for a number without a kind.
QString connectionKindName(int number);
QString connectionKindDisplayName(int number);
// True for the kinds that reach the machine over the network: UDP, TCP, the
// relay, packet TCP and HTTP.
bool isNetworkConnectionKind(ConnectionKind kind);

// The byte transport between a device driver and a machine. Operations never
// throw: failures show as false, 0 or empty results and as debug-log lines.
// Times are milliseconds. A transport is used by one thread at a time (the GUI
// thread while configuring, the driver's worker while a job runs).
class Connection : public QObject
{
    Q_OBJECT
public:
    Connection() = default;
    ~Connection() override = default;

    virtual ConnectionKind GetKind() const = 0;
    // Releases the port, socket, handle or I/O thread.
    virtual void ClosePort() {}
    virtual int FindLocalInterface() { return 0; }
    virtual bool HasDevice() { return true; }
    virtual bool IsConnected() = 0;
    // Opens where needed and waits up to `timeoutMs` for the link.
    virtual bool Connect(int timeoutMs) = 0;
    virtual void Open() = 0;
    // Closes; kinds with rings also empty both rings.
    virtual void Reset() = 0;
    // Closes after letting queued data go out where the kind supports it.
    virtual void Disconnect() { Reset(); }
    virtual QString GetName() const { return {}; }
    // Resets the controller through the link (serial kinds pulse DTR).
    virtual void Interrupt() {}
    // Returns the number of bytes accepted; kinds with a send ring never wait for room.
    virtual qint64 Send(const char* bytes, int length) = 0;
    virtual void WaitForRoom(int /*bytes*/) {}
    virtual void FlushInput() {}
    virtual void Drain(int /*timeoutMs*/) {}
    // Appends what has been received; true when bytes were added.
    virtual bool Receive(QByteArray& bytes) = 0;
    // One complete line (the relay: one packet); true only when one was taken.
    virtual bool ReadLine(QByteArray& line) = 0;
    // A line reader's wait: up to `timeoutMs` until a whole line waits to be
    // read or WakeReader was called since the last wait, so a reader at rest
    // waits on its link rather than on a clock. A kind without a receive
    // ring sleeps a short poll's time (5 ms at most).
    virtual void WaitForReplyLine(int timeoutMs);
    // Ends the reader's current or next WaitForReplyLine at once: it has
    // other work (a command, a realtime byte, a stop). Any thread.
    virtual void WakeReader() {}
    virtual int ReplyTimeout() const { return 1000; }
    virtual int LongReplyTimeout() const { return 3000; }
    virtual int PollInterval() const { return 200; }
    // Hard link failures since the transport was made (a dropped socket, a
    // vanished device). A stream compares it with its value at the start: the
    // link may have come back meanwhile, but the controller has lost its state.
    virtual int linkLossCount() const { return 0; }
    // The reader takes replies as lines (ReadLine): a kind with a receive
    // buffer then drops a line too long for it, rather than holding it for good.
    virtual void setLineReplies(bool /*on*/) {}
    // Received bytes dropped since the last call as no line could hold them;
    // while still dropping (no line end yet) they are kept for a later call,
    // unless evenIfOngoing.
    struct DroppedReplyBytes {
        int bytes = 0;
        bool ongoing = false;
    };
    virtual DroppedReplyBytes takeDroppedReplyBytes(bool /*evenIfOngoing*/) { return {}; }

    qint64 Send(const QByteArray& bytes) { return Send(bytes.constData(), static_cast<int>(bytes.size())); }

    // Live scoped holders of this transport; only the scoped lock changes it.
    std::atomic<int> useCount{0};
};

// True when the transport reaches its machine over the network (UDP, TCP, relay,
// packet TCP, HTTP).
bool isNetworkConnection(const Connection* connection);

// Writes one traffic line to the debug log: the prefix, then the bytes as text
// or as hexadecimal digits. Callers check the debug-log flag first.
void traceTraffic(const char* prefix, const QByteArray& bytes, bool asText);

// While one lives, the traffic trace shows these bytes (a network password in
// a command line, as text or as hexadecimal) as "********". Any thread.
class TrafficTraceMask
{
public:
    explicit TrafficTraceMask(const QByteArray& secret);
    ~TrafficTraceMask();
    TrafficTraceMask(const TrafficTraceMask&) = delete;
    TrafficTraceMask& operator=(const TrafficTraceMask&) = delete;

private:
    QByteArray secret;
};

// The selected device's transport (global state); null while no device is selected.
Connection* currentConnection();
// hook-default: none while no device is selected
void setCurrentConnection(Connection* connection);
