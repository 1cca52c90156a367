#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Finding machines on the computer's /24 network: pinging every host fills the
// system's neighbour table, which is then read for the hosts that answered.
// No widgets; the wizards drive it from their timers on the GUI thread.

// One ping the sweep started; it only needs to know when the ping is over.
class SweepPing
{
public:
    virtual ~SweepPing() = default;
    // Waits at most this long for the end; false while it still runs.
    virtual bool waitForFinished(int ms) = 0;
    virtual bool isRunning() const = 0;
    virtual void kill() = 0;
};

// An IPv4 address of a running, non-loopback interface, with its interface.
struct InterfaceAddress {
    QString interfaceName;
    quint32 address = 0;
};

// One line of the neighbour table that named an IPv4 and a hardware address.
struct NeighbourEntry {
    QString address;         // dotted IPv4, as the table wrote it
    QString hardwareAddress; // lower case, colon-separated, as the table wrote the octets
};

// What a sweep reads and starts on this computer. The system's is the
// default; tests give their own, so that nothing pings or reads the real tables.
// hook-given: every member, by the sweep's owner
struct SweepEnvironment {
    std::function<QList<InterfaceAddress>()> interfaceAddresses;
    std::function<QByteArray()> neighbourTableText; // as "/proc/net/arp"
    std::function<QByteArray()> routeTableText;     // as "/proc/net/route"
    // Starts "ping" of the address with three echo requests, each awaited at most waitSeconds.
    std::function<std::unique_ptr<SweepPing>(const QString& address, int waitSeconds)> startPing;
};

// Running non-loopback interfaces from QNetworkInterface, the tables read from
// /proc/net, and iputils-ping as a child process (one that cannot start counts
// as finished).
SweepEnvironment systemSweepEnvironment();

// The environment the wizards take unless given one: the system's until a
// test installs its own (an empty record puts the system's back).
// GUI thread only.
const SweepEnvironment& sweepEnvironment();
void setSweepEnvironment(SweepEnvironment environment);

// The lines of a neighbour table that hold both an IPv4 and a six-part hardware
// address, in order: lower case, "-" read as ":"; entries whose hardware
// address is all zeros (not resolved) are left out.
QList<NeighbourEntry> readNeighbourTable(const QByteArray& text);

// The gateway of the first default route with the gateway flag in a
// "/proc/net/route" text whose gateway is neither 0.0.0.0 nor
// 255.255.255.255 (logged as "Found gateway:"); none when there is none.
std::optional<quint32> readDefaultGateway(const QByteArray& text);

// The last IPv4 address of the running non-loopback interfaces (logged with
// its interface), 0 when there is none.
quint32 lastInterfaceAddress(const SweepEnvironment& environment);

QString dottedAddress(quint32 address);

// Milliseconds of a monotonic clock, the default of the finding wizards'
// give-up and retry times (tests give their own clock).
using SweepClock = std::function<qint64()>;
SweepClock monotonicClock();

// The pinging of the 256 hosts of base's /24 network in ascending order, with
// at most maxRunning pings alive and at most 10 started per tick.
class SubnetSweep
{
public:
    static constexpr int kHostCount = 256;
    static constexpr int kStartsPerTick = 10;

    SubnetSweep(const SweepEnvironment& environment, int maxRunning, int pingWaitSeconds);
    ~SubnetSweep();
    SubnetSweep(const SubnetSweep&) = delete;
    SubnetSweep& operator=(const SubnetSweep&) = delete;

    // Starts again at host 0 of base's network; pings of an earlier sweep
    // stay and are reaped by later ticks.
    void restart(quint32 base);
    // Reaps finished pings and starts new ones: at most kStartsPerTick passes,
    // each reaping every ping (waiting 1 ms for each) and starting one host.
    void tick();
    // Every host started and every ping reaped.
    bool finished() const;
    int nextHost() const { return host; }
    int runningCount() const { return int(pings.size()); }
    // One step per ping started and one per ping reaped since the restart.
    int steps() const { return stepCount; }
    quint32 base() const { return baseAddress; }
    // Kills every ping, waits at most 100 ms for each and lets it go.
    void clear();

private:
    void reap();

    const SweepEnvironment& environment;
    const int maxRunning;
    const int pingWaitSeconds;
    quint32 baseAddress = 0;
    int host = kHostCount;
    int stepCount = 0;
    std::vector<std::unique_ptr<SweepPing>> pings;
};
