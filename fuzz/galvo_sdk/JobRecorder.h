#pragma once

// A job loader's target that keeps what it is handed: the entries, the input pointer at h = 18,
// and a stop request to raise.
#include "JobTarget.h"

#include <vector>

namespace kitfuzz {

struct JobRecorder : orv::JobTarget {
    struct Appended {
        orv::ListEntry entry;
        int32_t units = 0;
    };
    void append(const orv::ListEntry& entry, int32_t units) override
    {
        appended.push_back({entry, units});
        inputPointer += units * 18;
    }
    bool stopRequested() const override { return stop; }

    std::vector<Appended> appended;
    int64_t inputPointer = 0;
    bool stop = false;
};

} // namespace kitfuzz
