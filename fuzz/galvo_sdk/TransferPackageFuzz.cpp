#include "CardFrame.h"
#include "KitFuzzTarget.h"

#include "transfer/TransferPackage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Bytes a link received, taken as a packet: every check and accessor of the frame answers without
// reading past it, and a packet the checks accept frames its payload again into the same packet.
namespace {

using transfer::TransferPackage;

constexpr size_t kHeadBytes = 6;   // FE FF, length, control, flags
constexpr size_t kTailBytes = 2;   // pad, checksum

void askEverything(const TransferPackage& packet)
{
    (void)packet.isHeaderOK();
    (void)packet.isChecksumOK();
    (void)packet.isPackageLenOK();
    (void)packet.getSeqReCh();
    (void)packet.getMsgChannel();
    (void)packet.getNetERRKeep();
    (void)packet.getPara0();
    (void)packet.getPara1();
    for (const bool enlarge : {false, true}) {
        (void)packet.isMsgReceived(enlarge);
        (void)packet.isMsgAskResend(enlarge);
    }
    std::vector<uint8_t> out(packet.getPackageLen() + 16u);
    for (const uint32_t at : {0u, 4u, uint32_t(packet.getPackageLen()), packet.getCapacity()})
        (void)packet.getData(out.data(), 16, at);
}

void feedPackage(const std::string& input)
{
    TransferPackage packet;
    const auto size = uint16_t(std::min<size_t>(input.size(), 0xFFFF));
    packet.setData(input.data(), size);
    askEverything(packet);
    if (!packet.isPackageOK() || size < kHeadBytes + kTailBytes)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const std::vector<uint8_t> payload(bytes + kHeadBytes, bytes + size - kTailBytes);
    if (payload.empty())
        return;
    TransferPackage again;
    if (!again.init(payload.data(), int(payload.size()), false))
        std::abort();
    again.setSeqReCh(packet.getSeqReCh());
    again.setCheckSum();
    if (!again.isPackageOK() || again.getPackageLen() != size ||
        !std::equal(payload.begin(), payload.end(), again.getDataPtr() + kHeadBytes))
        std::abort();
}

// Frames as the tests' fake card sends them: a command echo, a data acknowledgement, a resend
// request and a state reply.
std::vector<std::string> packageSeeds()
{
    std::vector<uint8_t> state(64, 0);
    state[0] = 0xAA;
    state[1] = 0x05;
    state[12] = 1;
    return {kitfuzz::cardFrame({0xAA, 0x10, 0x00, 0x01}, 3, true), kitfuzz::cardFrame({0xFA, 0x01}, 1, true),
            kitfuzz::cardFrame({0xFA, 0x03}, 2, true), kitfuzz::cardFrame(state, 4, true),
            kitfuzz::cardFrame({0xFB, 0xFB}, 5, false)};
}

} // namespace

KIT_FUZZ_TARGET(TransferPackage, feedPackage, packageSeeds)
