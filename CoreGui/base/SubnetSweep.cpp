#include "base/SubnetSweep.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// iputils-ping as a child process.
class ProcessPing : public SweepPing
{
public:
    ProcessPing(const QString& address, int waitSeconds)
    {
        process.start(QStringLiteral("ping"), {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("3"),
                                               QStringLiteral("-W"), QString::number(waitSeconds), address});
    }
    ~ProcessPing() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(100);
        }
    }
    bool waitForFinished(int ms) override
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
    }
    bool isRunning() const override { return process.state() != QProcess::NotRunning; }
    void kill() override { process.kill(); }

private:
    QProcess process;
};

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll(); // a /proc file has no size to read ahead of it
}

QList<InterfaceAddress> systemInterfaceAddresses()
{
    QList<InterfaceAddress> found;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                found.append({interface.name(), entry.ip().toIPv4Address()});
        }
    }
    return found;
}

bool allZeroOctets(const QString& hardwareAddress)
{
    for (const QString& octet : hardwareAddress.split(u':')) {
        if (octet.toInt(nullptr, 16) != 0)
            return false;
    }
    return true;
}

constexpr unsigned kRouteGatewayFlag = 0x2; // RTF_GATEWAY

} // namespace

SweepEnvironment systemSweepEnvironment()
{
    SweepEnvironment environment;
    environment.interfaceAddresses = systemInterfaceAddresses;
    environment.neighbourTableText = [] { return readProcFile(QStringLiteral("/proc/net/arp")); };
    environment.routeTableText = [] { return readProcFile(QStringLiteral("/proc/net/route")); };
    environment.startPing = [](const QString& address, int waitSeconds) -> std::unique_ptr<SweepPing> {
        return std::make_unique<ProcessPing>(address, waitSeconds);
    };
    return environment;
}

namespace {
SweepEnvironment& installedSweepEnvironment()
{
    static SweepEnvironment installed = systemSweepEnvironment();
    return installed;
}
} // namespace

const SweepEnvironment& sweepEnvironment()
{
    return installedSweepEnvironment();
}

void setSweepEnvironment(SweepEnvironment environment)
{
    installedSweepEnvironment() = environment.startPing ? std::move(environment) : systemSweepEnvironment();
}

QList<NeighbourEntry> readNeighbourTable(const QByteArray& text)
{
    static const QRegularExpression ipv4(QStringLiteral("([\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3}\\.[\\d]{1,3})"));
    static const QRegularExpression hardware(QStringLiteral(
        "([a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2}:[a-f0-9]{1,2})"));
    QList<NeighbourEntry> entries;
    const QString normalised = QString::fromLatin1(text).toLower().replace(u'-', u':');
    for (const QString& line : normalised.split(u'\n')) {
        const QRegularExpressionMatch address = ipv4.match(line);
        const QRegularExpressionMatch hardwareAddress = hardware.match(line);
        if (!address.hasMatch() || !hardwareAddress.hasMatch() || allZeroOctets(hardwareAddress.captured(1)))
            continue;
        entries.append({address.captured(1), hardwareAddress.captured(1)});
    }
    return entries;
}

std::optional<quint32> readDefaultGateway(const QByteArray& text)
{
    // Columns: Iface Destination Gateway Flags ..., addresses in the kernel's
    // byte order written as hexadecimal.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4)
            continue;
        bool destinationOk = false;
        bool flagsOk = false;
        const quint32 destination = fields[1].toUInt(&destinationOk, 16);
        const unsigned flags = fields[3].toUInt(&flagsOk, 16);
        if (!destinationOk || !flagsOk || destination != 0 || !(flags & kRouteGatewayFlag))
            continue;
        bool gatewayOk = false;
        const quint32 raw = fields[2].toUInt(&gatewayOk, 16);
        if (!gatewayOk)
            continue;
        // The kernel prints the address's bytes as one host-order number.
        const quint32 gateway = qFromBigEndian(raw);
        if (gateway == 0 || gateway == 0xFFFFFFFFu)
            continue; // no usable gateway: the next default route may have one
        qDebug().noquote() << "Found gateway:" << dottedAddress(gateway);
        return gateway;
    }
    return std::nullopt;
}

quint32 lastInterfaceAddress(const SweepEnvironment& environment)
{
    quint32 base = 0;
    if (!environment.interfaceAddresses)
        return base;
    for (const InterfaceAddress& entry : environment.interfaceAddresses()) {
        qDebug().noquote() << entry.interfaceName << dottedAddress(entry.address);
        base = entry.address;
    }
    return base;
}

QString dottedAddress(quint32 address)
{
    return QHostAddress(address).toString();
}

SweepClock monotonicClock()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return [] { return started.elapsed(); };
}

// --- SubnetSweep ---

SubnetSweep::SubnetSweep(const SweepEnvironment& environment, int maxRunning, int pingWaitSeconds)
    : environment(environment), maxRunning(maxRunning), pingWaitSeconds(pingWaitSeconds)
{
}

SubnetSweep::~SubnetSweep()
{
    clear();
}

void SubnetSweep::restart(quint32 base)
{
    baseAddress = base;
    host = 0;
    stepCount = 0;
}

void SubnetSweep::reap()
{
    for (auto ping = pings.end(); ping != pings.begin();) {
        --ping;
        (*ping)->waitForFinished(1);
        if (!(*ping)->isRunning()) {
            ping = pings.erase(ping);
            ++stepCount;
        }
    }
}

void SubnetSweep::tick()
{
    for (int pass = 0; pass < kStartsPerTick; ++pass) {
        if (finished())
            return;
        reap();
        if (host >= kHostCount || runningCount() >= maxRunning)
            return;
        const QString address = dottedAddress((baseAddress & 0xFFFFFF00u) | quint32(host));
        ++host;
        std::unique_ptr<SweepPing> ping = environment.startPing ? environment.startPing(address, pingWaitSeconds)
                                                                : nullptr;
        ++stepCount;
        if (ping)
            pings.push_back(std::move(ping));
        else
            ++stepCount; // nothing to wait for: reaped at once
    }
}

bool SubnetSweep::finished() const
{
    return host >= kHostCount && pings.empty();
}

void SubnetSweep::clear()
{
    qDebug() << "Clearing processes";
    for (auto ping = pings.rbegin(); ping != pings.rend(); ++ping) {
        if ((*ping)->isRunning())
            (*ping)->kill();
    }
    while (!pings.empty()) {
        pings.back()->waitForFinished(100);
        pings.pop_back();
    }
}
