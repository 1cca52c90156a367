#include "base/SubnetSweep.h"

#include "FakeSweepEnvironment.h"

#include <gtest/gtest.h>

namespace {

int ticksUntilFinished(SubnetSweep& sweep, int limit)
{
    int ticks = 0;
    while (!sweep.finished() && ticks < limit) {
        sweep.tick();
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST(SubnetSweep, PingsEveryHostOfTheNetworkOnceInOrder)
{
    FakeSweepEnvironment fake;
    SubnetSweep sweep(fake.environment, 40, 3);
    sweep.restart(0x7F000005u); // 127.0.0.5: the network is 127.0.0.x
    EXPECT_LT(ticksUntilFinished(sweep, 100), 100);
    EXPECT_EQ(sweep.steps(), 512);
    ASSERT_EQ(fake.log->started.size(), 256);
    EXPECT_EQ(fake.log->started.first(), "127.0.0.0");
    EXPECT_EQ(fake.log->started.at(5), "127.0.0.5");
    EXPECT_EQ(fake.log->started.last(), "127.0.0.255");
    EXPECT_EQ(fake.lastWaitSeconds, 3);
}

TEST(SubnetSweep, StartsAtMostTenPerTickAndKeepsTheRunningLimit)
{
    struct Case {
        int limit;
        int ticks;
        int running;
    } const cases[] = {{40, 1, 10}, {40, 4, 40}, {40, 10, 40}, {50, 10, 50}};
    for (const Case& c : cases) {
        FakeSweepEnvironment fake;
        fake.log->hang = true;
        SubnetSweep sweep(fake.environment, c.limit, 4);
        sweep.restart(0x7F000001u);
        for (int i = 0; i < c.ticks; ++i)
            sweep.tick();
        EXPECT_EQ(sweep.runningCount(), c.running) << c.limit << " after " << c.ticks;
        EXPECT_EQ(sweep.nextHost(), c.running);
        EXPECT_EQ(fake.log->started.size(), c.running);
    }
}

TEST(SubnetSweep, HangingPingsAreReapedOnceTheyEndAndClearKillsTheRest)
{
    FakeSweepEnvironment fake;
    fake.log->hang = true;
    SubnetSweep sweep(fake.environment, 40, 3);
    sweep.restart(0x7F000001u);
    for (int i = 0; i < 5; ++i)
        sweep.tick();
    ASSERT_EQ(sweep.runningCount(), 40);
    EXPECT_EQ(sweep.steps(), 40);

    fake.log->hang = false;
    sweep.tick();
    // The first pass reaps all forty; each pass starts one that the next pass reaps.
    EXPECT_EQ(sweep.runningCount(), 1);
    EXPECT_EQ(sweep.steps(), 40 + 40 + 10 + 9);

    fake.log->hang = true;
    sweep.tick();
    ASSERT_EQ(sweep.runningCount(), 10);
    sweep.clear();
    EXPECT_EQ(sweep.runningCount(), 0);
    EXPECT_EQ(fake.log->killed.size(), 10);
    EXPECT_EQ(fake.log->killed.first(), fake.log->started.last()); // killed from the last to the first
}

TEST(SubnetSweep, RestartBeginsAtHostZeroAndKeepsOlderPings)
{
    FakeSweepEnvironment fake;
    fake.log->hang = true;
    SubnetSweep sweep(fake.environment, 50, 4);
    sweep.restart(0x7F000001u);
    sweep.tick();
    sweep.restart(0x7F000001u);
    EXPECT_EQ(sweep.nextHost(), 0);
    EXPECT_EQ(sweep.runningCount(), 10);
    sweep.tick();
    EXPECT_EQ(fake.log->started.at(10), "127.0.0.0");
    EXPECT_EQ(sweep.runningCount(), 20);
}

TEST(NeighbourTable, TakesLinesWithBothAddressesAndSkipsIncompleteEntries)
{
    const QByteArray text = "IP address       HW type     Flags       HW address            Mask     Device\n"
                            "127.0.0.2        0x1         0x2         24-0A-C4-11-22-33     *        eth0\n"
                            "127.0.0.9        0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                            "127.0.0.3        0x1         0x2         24:a:c4:1:2:3         *        wlan0\n"
                            "127.0.0.2        0x1         0x2         24:0a:c4:11:22:33     *        wlan0\n";
    const QList<NeighbourEntry> entries = readNeighbourTable(text);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].address, "127.0.0.2");
    EXPECT_EQ(entries[0].hardwareAddress, "24:0a:c4:11:22:33");
    EXPECT_TRUE(entries[0].hardwareAddress.startsWith(QLatin1String("24:0a:c4")));
    EXPECT_EQ(entries[1].address, "127.0.0.3");
    EXPECT_TRUE(entries[1].hardwareAddress.startsWith(QLatin1String("24:a:c4")));
    EXPECT_EQ(entries[2].address, "127.0.0.2");
    EXPECT_TRUE(readNeighbourTable("").isEmpty());
}

TEST(RouteTable, FirstDefaultRouteWithAGatewayWins)
{
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        QByteArray rows;
        std::optional<quint32> gateway;
    } const cases[] = {
        // a local route, then two default routes: the first gateway (192.168.1.254)
        {"eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
         "eth0\t00000000\tFE01A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
         "wlan0\t00000000\t0101000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         0xC0A801FEu},
        // a default route through 0.0.0.0 is ignored: the next one's gateway (10.0.1.1)
        {"eth0\t00000000\t00000000\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
         "wlan0\t00000000\t0101000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         0x0A000101u},
        {"eth0\t00000000\tFFFFFFFF\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt},
        // a default route without the gateway flag is no gateway
        {"eth0\t00000000\tFE01A8C0\t0001\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readDefaultGateway(header + c.rows), c.gateway) << c.rows.constData();
}

TEST(InterfaceAddresses, TheLastAddressWins)
{
    FakeSweepEnvironment fake;
    fake.interfaces = {{"eth0", 0x7F000002u}, {"wlan0", 0x7F000003u}};
    EXPECT_EQ(lastInterfaceAddress(fake.environment), 0x7F000003u);
    fake.interfaces.clear();
    EXPECT_EQ(lastInterfaceAddress(fake.environment), 0u);
}
