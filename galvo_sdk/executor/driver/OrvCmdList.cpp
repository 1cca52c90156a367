#include "executor/driver/OrvCmdList.h"

#include <algorithm>
#include <cstring>

namespace executor {

namespace {
constexpr uint32_t kMinPayload = 12;  // a payload is never shorter than one fixed-form record
}

uint32_t OrvCmdList::append(std::unique_ptr<OrvCmd> cmd)
{
    std::lock_guard guard(lock_);
    byteCount_ += cmd->length();
    cmds_.push_back(std::move(cmd));
    return byteCount_;
}

const OrvCmd& OrvCmdList::at(size_t index) const
{
    std::lock_guard guard(lock_);
    return *cmds_.at(index);
}

OrvCmd& OrvCmdList::at(size_t index)
{
    std::lock_guard guard(lock_);
    return *cmds_.at(index);
}

size_t OrvCmdList::count() const
{
    std::lock_guard guard(lock_);
    return cmds_.size();
}

std::vector<uint8_t> OrvCmdList::takeChunk(uint32_t maxBytes, uint32_t& outLength)
{
    std::lock_guard guard(lock_);
    if (cmds_.empty())
        return {};
    uint32_t length = 0;
    size_t taken = 0;
    while (taken < cmds_.size() && length + cmds_[taken]->length() <= maxBytes)
        length += cmds_[taken++]->length();
    outLength = std::max(length, kMinPayload);
    std::vector<uint8_t> chunk(outLength + 1u, 0);
    uint32_t at = 0;
    for (size_t i = 0; i < taken; ++i) {
        std::memcpy(chunk.data() + at, cmds_[i]->data(), cmds_[i]->length());
        at += cmds_[i]->length();
        byteCount_ -= cmds_[i]->length();
    }
    cmds_.erase(cmds_.begin(), cmds_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (cmds_.empty())
        cmds_.shrink_to_fit();
    chunk.resize(outLength);
    return chunk;
}

void OrvCmdList::clear()
{
    std::lock_guard guard(lock_);
    cmds_.clear();
    cmds_.shrink_to_fit();
    byteCount_ = 0;
}

} // namespace executor
