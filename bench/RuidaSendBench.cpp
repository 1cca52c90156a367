// Sending a 2 MB job to a Ruida controller over loopback UDP: the fake
// controller of the tests acknowledges every packet, so the time is the
// driver's packet loop with its throttle (600 bytes per millisecond at most
// on this link). The rate is reported in bytes per millisecond.
#include "BenchApplication.h"
#include "FakeRuidaController.h"

#include "device/UserDevice.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_UDP.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

namespace {

constexpr int kJobBytes = 2 * 1024 * 1024;

// A job of short commands (a byte with its top bit set and four operand bytes).
QByteArray twoMegabyteJob()
{
    QByteArray job("\xD8\x12", 2);
    while (job.size() < kJobBytes - 1)
        job.append("\xA8\x01\x02\x03\x04", 5);
    job.append(char(0xD7));
    return job;
}

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

void BM_RuidaSendTwoMegabytesOverUdp(benchmark::State& state)
{
    ensureApplication();
    FakeRuidaController fake(0x88);
    fake.setRegister(FakeRuidaController::kHardwareId, 0x65000000);
    Protocol_Ruida driver;
    setUpRuidaKind(driver);
    driver.setUdpPorts(freePort(), fake.listenUdp());
    quint16 local = 0, controller = 0;
    driver.GetUDPPorts(local, controller);
    Connection_UDP transport;
    transport.setPorts(local, controller);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    UserDevice record;
    driver.ApplySettings(&record);
    driver.LoadConnectionSettings(&transport);
    ConnectionLock lock(&transport, 1000, 0);
    if (!driver.Connect()) {
        state.SkipWithError("the fake controller did not answer");
        return;
    }
    const QByteArray job = twoMegabyteJob();
    double bestRate = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (driver.SendJob(job, false, false) != TransferOk) {
            state.SkipWithError("the send failed");
            break;
        }
        const double ms = double(std::max<qint64>(1, clock.elapsed()));
        bestRate = std::max(bestRate, double(job.size()) / ms);
        state.PauseTiming();
        fake.clearRecord();
        state.ResumeTiming();
    }
    state.counters["bytes_per_ms"] = bestRate;
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    driver.LoadConnectionSettings(nullptr);
}
BENCHMARK(BM_RuidaSendTwoMegabytesOverUdp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
