#include "laser/gcode/StreamCountDoubt.h"

#include <algorithm>

void StreamCountDoubt::noteAnswers(int lines)
{
    if (lines <= 0)
        return;
    if (lastAnswers.isValid()) {
        gaps[nextGap] = lastAnswers.elapsed();
        nextGap = (nextGap + 1) % gaps.size();
    }
    lastAnswers.restart();
    if (lines > 1)
        doubted = true;
}

bool StreamCountDoubt::holds(bool linesInFlight)
{
    if (!doubted)
        return false;
    if (linesInFlight) {
        drained.invalidate();
        return true;
    }
    if (!drained.isValid())
        drained.start();
    if (drained.elapsed() < proofMs())
        return true;
    doubted = false; // no answer without a line: the count stands
    drained.invalidate();
    return false;
}

int StreamCountDoubt::proofMs() const
{
    const qint64 longest = *std::max_element(gaps.begin(), gaps.end());
    return int(std::clamp<qint64>(2 * longest, kShortestProofMs, kLongestProofMs));
}
