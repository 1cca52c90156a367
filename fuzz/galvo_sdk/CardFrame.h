#pragma once

// A reply framed as a card frames it on the command channel, for the seeds of the card's readers.
#include "transfer/TransferPackage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kitfuzz {

inline std::string cardFrame(const std::vector<uint8_t>& payload, uint8_t sequence, bool enlarge)
{
    transfer::TransferPackage packet;
    packet.init(payload.data(), int(payload.size()), enlarge);
    packet.setSeqReCh(1, sequence, 0);
    packet.setCheckSum();
    return std::string(reinterpret_cast<const char*>(packet.getDataPtr()), packet.getPackageLen());
}

} // namespace kitfuzz
