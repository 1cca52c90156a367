#include "laser/transport/Connection_Serial_Async.h"
#include "PtyPair.h"
#include "PtyPeer.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"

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
