#pragma once

#include "JobTarget.h"
#include "utils/debug/SdkError.h"

#include <cstdint>

namespace orv {

// Turns a JSON job of dot blocks (positions in micrometres) into jumps and marks, each block
// led by its optional power and speed. An error ends the load after the entries before it.
class JsonJobLoader {
public:
    JsonJobLoader(JobTarget& target, JobSettings settings, size_t maxEntries = JobBudget::kMaxEntries);
    SdkError load(const char* text, uint64_t length);

private:
    struct Dot {
        float x = 0;
        float y = 0;
    };

    JobBudget m_budget;
    JobSettings m_settings;
    Dot m_last;
};

} // namespace orv
