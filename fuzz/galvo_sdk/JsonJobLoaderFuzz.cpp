#include "JobRecorder.h"
#include "JsonJobLoader.h"
#include "KitFuzzTarget.h"

#include <cmath>
#include <cstdlib>

// A JSON job of dot blocks turned into list entries: only analogue, speed, jump and mark entries,
// every position a finite whole number of micrometres, and never more than the budget.
namespace jsonjobfuzz {

bool wellFormed(const orv::ListEntry& entry)
{
    using orv::EntryKind;
    switch (entry.kind) {
    case EntryKind::WriteAnalogue:
        return entry.get<int32_t>(0) == 1;
    case EntryKind::JumpSpeed:
    case EntryKind::MarkSpeed:
        return entry.get<float>(0) >= 0;
    case EntryKind::Jump:
    case EntryKind::Mark:
        return std::isfinite(entry.get<double>(0)) && std::isfinite(entry.get<double>(8)) &&
               std::fabs(entry.get<double>(0)) <= 2147484.0 && std::fabs(entry.get<double>(8)) <= 2147484.0;
    default:
        return false;
    }
}

void feedJsonJob(const std::string& input)
{
    constexpr size_t kBudget = 10000;
    kitfuzz::JobRecorder recorder;
    (void)orv::JsonJobLoader(recorder, {2.0F, 25.0F, 10}, kBudget).load(input.data(), input.size());
    if (recorder.appended.size() > kBudget)
        std::abort();
    for (const auto& appended : recorder.appended)
        if (!wellFormed(appended.entry) || appended.units < 0)
            std::abort();
}

std::vector<std::string> jsonJobSeeds()
{
    return {R"({"height":3,"blocks":[{"laserPower":30000,"scanSpeed":500,"dots":[{"tag":0,"x":0,"y":0},{"tag":1,"x":10000,"y":0}]}]})",
            R"({"blocks":[{"dots":[{"tag":2,"x":-5000,"y":2500}]},{"laserPower":10}]})",
            R"({"blocks":[]})", R"({"blocks":[{"dots":[{"tag":"1","x":1,"y":2}]}]})"};
}

} // namespace jsonjobfuzz

KIT_FUZZ_TARGET(JsonJobLoader, jsonjobfuzz::feedJsonJob, jsonjobfuzz::jsonJobSeeds)
