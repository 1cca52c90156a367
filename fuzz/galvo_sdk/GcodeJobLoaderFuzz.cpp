#include "GcodeLoader.h"
#include "JobRecorder.h"
#include "KitFuzzTarget.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// A G-code job, parsed and interpreted into list entries with a small budget (a curve's points
// cost a bisection each). A text the parser refuses appends nothing, a text beyond the budget
// leaves the machine state as it was, and every appended entry is of a kind the loader makes.
namespace gcodejobfuzz {

bool sameState(const orv::GcodeState& a, const orv::GcodeState& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool madeByTheLoader(orv::EntryKind kind)
{
    using orv::EntryKind;
    switch (kind) {
    case EntryKind::LongDelay: case EntryKind::Jump: case EntryKind::Mark: case EntryKind::LaserOn:
    case EntryKind::LaserPower: case EntryKind::LaserPulses: case EntryKind::EnableLaser:
    case EntryKind::DisableLaser: case EntryKind::MarkSpeed: case EntryKind::JumpSpeed:
        return true;
    default:
        return false;
    }
}

void feedGcodeJob(const std::string& input)
{
    constexpr size_t kBudget = 200;
    orv::GcodeState state;
    state.x = 3;
    const orv::GcodeState before = state;
    kitfuzz::JobRecorder recorder;
    const SdkError result = orv::GcodeLoader(state, recorder, {2.0F, 25.0F, 10}, kBudget).load(input);
    if (result == SdkError::ParseError && !recorder.appended.empty())
        std::abort();
    if (result == SdkError::OutOfMemory && !sameState(state, before))
        std::abort();
    if (result != SdkError::Success && result != SdkError::ParseError && result != SdkError::OutOfMemory)
        std::abort();
    if (recorder.appended.size() > kBudget)
        std::abort();
    for (const auto& appended : recorder.appended)
        if (!madeByTheLoader(appended.entry.kind) || appended.units < 0)
            std::abort();
}

std::vector<std::string> gcodeJobSeeds()
{
    return {"G21 G90\nG0 X0 Y0 F6000\nG1 X10 Y0 F1200 S500 Q20\nG2 X20 Y0 I5 J0\nG3 X10 Y0 R5\nM3 T100\nG4 P250\nM5\n",
            "N10 G1 X1.5 Y-2 (move) ; done\n/G0 X0\n%\n",
            "M98 L3\nG91\nG1 X1\nG1 Y1\nM99\nG90\nM2\nG1 X5\n",
            "G20 G5 X1 Y1 I0.2 J0 P0.8 Q1\nG25 X2 T500\nG4 S1.5\nM8\nM523 P1\n",
            "G1 X)\n", "X1 2\n", "e5\n"};
}

} // namespace gcodejobfuzz

KIT_FUZZ_TARGET(GcodeJobLoader, gcodejobfuzz::feedGcodeJob, gcodejobfuzz::gcodeJobSeeds)
