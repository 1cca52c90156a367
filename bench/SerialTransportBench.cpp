#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_TCP.h"
#include "PtyPair.h"
#include "PtyPeer.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <thread>


// Bytes per second from Send on the streaming serial transport to a reader on
// the far end of a pseudo-terminal pair.
static void BM_SerialAsyncThroughput(benchmark::State& state)
{
    ensureApplication();
    PtyPair pty;
    PtyPeer peer;
    if (!pty.start() || !peer.open(pty.peerPath())) {
        state.SkipWithError("socat pty pair not available");
        return;
    }
    Connection_Serial_Async serial;
    serial.setPortSpec(pty.devicePath());
    serial.setEnableDtr(true);
    if (!serial.Connect(5000)) {
        state.SkipWithError("transport did not connect");
        return;
    }
    const QByteArray data(static_cast<qsizetype>(state.range(0)), 'G');
    for (auto _ : state) {
        QByteArray received;
        std::thread reader([&] { received = peer.readExactly(data.size(), 30000); });
        qsizetype sent = 0;
        while (sent < data.size()) {
            const int piece = static_cast<int>(std::min<qsizetype>(data.size() - sent, 4096));
            serial.WaitForRoom(piece);
            sent += serial.Send(data.constData() + sent, piece);
        }
        reader.join();
        if (received.size() != data.size()) {
            state.SkipWithError("bytes lost");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_SerialAsyncThroughput)->Arg(256 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes per second from Send on the TCP transport to a reader on a loopback
// server, through the transport's I/O thread.
static void BM_TcpThroughput(benchmark::State& state)
{
    ensureApplication();
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no loopback server");
        return;
    }
    Connection_TCP tcp;
    tcp.setPorts(server.serverPort(), server.serverPort());
    tcp.setTarget(QStringLiteral("127.0.0.1"));
    if (!tcp.Connect(5000) || !server.waitForNewConnection(5000)) {
        state.SkipWithError("transport did not connect");
        return;
    }
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    const QByteArray data(static_cast<qsizetype>(state.range(0)), 'G');
    for (auto _ : state) {
        qsizetype received = 0;
        std::thread reader([&] {
            while (received < data.size() && (peer->bytesAvailable() > 0 || peer->waitForReadyRead(5000)))
                received += peer->read(data.size() - received).size();
        });
        qsizetype sent = 0;
        while (sent < data.size()) {
            const int piece = static_cast<int>(std::min<qsizetype>(data.size() - sent, 4096));
            tcp.WaitForRoom(piece);
            sent += tcp.Send(data.constData() + sent, piece);
        }
        reader.join();
        if (received != data.size()) {
            state.SkipWithError("bytes lost");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_TcpThroughput)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();
