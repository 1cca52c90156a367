#include "laser/gcode/StreamCountDoubt.h"

#include <algorithm>

void StreamCountDoubt::lineWritten() { written.append(clock.elapsed()); }

void StreamCountDoubt::lineAnswered()
{
    if (!written.isEmpty())
        lastResidenceMs = clock.elapsed() - written.takeFirst();
}

void StreamCountDoubt::noteAnswers(int lines)
{
    if (lines <= 0)
        return;
    if (lastAnswers.isValid()) {
        gaps[nextGap] = lastAnswers.elapsed();
        nextGap = (nextGap + 1) % gaps.size();
    }
    lastAnswers.restart();
    extras += lines - 1;
}

bool StreamCountDoubt::holds(bool linesInFlight)
{
    if (extras == 0)
        return false;
    if (linesInFlight) {
        drained.invalidate();
        return beyondMargin();
    }
    if (!drained.isValid())
        drained.start();
    if (drained.elapsed() < proofMs())
        return beyondMargin();
    // No answer without a line: the count stands.
    const bool held = beyondMargin();
    extras = 0;
    drained.invalidate();
    // A wait of the stream's is not the controller's pace: the next gap
    // starts at the next answer.
    if (held)
        lastAnswers.invalidate();
    return false;
}

int StreamCountDoubt::proofMs() const
{
    const qint64 longest = *std::max_element(gaps.begin(), gaps.end());
    return int(std::clamp<qint64>(std::max(2 * longest, lastResidenceMs), kShortestProofMs, kLongestProofMs));
}
