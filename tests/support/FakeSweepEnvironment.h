#pragma once

#include "base/SubnetSweep.h"

#include <QStringList>

#include <memory>

// A sweep environment of the test's own: fixed interfaces and table texts, and
// pings that only note the addresses started and killed. Pings finish at
// once, or run while log->hang is set.
class FakeSweepEnvironment
{
public:
    struct Log {
        QStringList started;
        QStringList killed;
        bool hang = false;
    };

    FakeSweepEnvironment()
    {
        environment.interfaceAddresses = [this] { return interfaces; };
        environment.neighbourTableText = [this] { return neighbours; };
        environment.routeTableText = [this] { return routes; };
        environment.startPing = [this](const QString& address, int waitSeconds) -> std::unique_ptr<SweepPing> {
            log->started.append(address);
            lastWaitSeconds = waitSeconds;
            return std::make_unique<Ping>(log, address);
        };
    }

    // 127.0.0.1 on "lo-test" unless a test gives others.
    QList<InterfaceAddress> interfaces{{QStringLiteral("lo-test"), 0x7F000001u}};
    QByteArray neighbours;
    QByteArray routes;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    int lastWaitSeconds = 0;
    SweepEnvironment environment;

    // A "/proc/net/arp" text with the header and one complete entry per address.
    static QByteArray arpText(const QList<std::pair<QByteArray, QByteArray>>& entries)
    {
        QByteArray text = "IP address       HW type     Flags       HW address            Mask     Device\n";
        for (const auto& [address, hardware] : entries)
            text += address.leftJustified(17, ' ') + "0x1         0x2         " + hardware + "     *        eth0\n";
        return text;
    }

private:
    // Started while the log said hang: runs while it still says so, until killed.
    class Ping : public SweepPing
    {
    public:
        Ping(std::shared_ptr<Log> log, QString address)
            : log(std::move(log)), address(std::move(address)), hung(this->log->hang)
        {
        }
        bool waitForFinished(int) override { return !isRunning(); }
        bool isRunning() const override { return hung && !killed && log->hang; }
        void kill() override
        {
            killed = true;
            log->killed.append(address);
        }

    private:
        std::shared_ptr<Log> log;
        QString address;
        const bool hung;
        bool killed = false;
    };
};
