// Data exchanges per second with the tests' fake card over loopback UDP: 1464-byte payloads, the
// size the board drivers send, each framed, sent, acknowledged and checked.
#include "fakecard/FakeCard.h"
#include "transfer/Transfer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

void BM_UdpDataExchange(benchmark::State& state)
{
    kittest::FakeCard card(true);
    UdpControlParam param;
    param.cardIp = card.hostOrderAddress();
    param.cardPort = card.udpPort();
    std::unique_ptr<Transfer> link(Transfer::create(CommType_UDP, &param, BOARD_PROTOCOL_7));
    if (!link || !link->openDev()) {
        state.SkipWithError("the link to the fake card did not open");
        return;
    }
    std::vector<uint8_t> payload(1464, 0x5A);
    uint8_t reply[32];
    for (auto _ : state) {
        int replyLen = sizeof reply;
        if (!link->writeAndReadData(payload.data(), static_cast<int>(payload.size()), reply, replyLen, false)) {
            state.SkipWithError("an exchange failed");
            return;
        }
    }
    state.counters["exchanges/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}
BENCHMARK(BM_UdpDataExchange)->UseRealTime();

} // namespace
