#include "canvas/FrameInput.h"

#include <algorithm>

void FrameInput::began(qint64 nowNs)
{
    if (follows(nowNs))
        return;
    pending = true;
    beganAt = nowNs;
    endedAt = nowNs;
}

void FrameInput::ended(qint64 nowNs)
{
    if (pending)
        endedAt = nowNs;
}

qint64 FrameInput::takeSpentNs(qint64 nowNs, qint64 budgetNs)
{
    const qint64 spent = follows(nowNs) ? nowNs - beganAt : 0;
    pending = false;
    return std::clamp(spent, qint64(0), qint64(MaxShare * double(budgetNs)));
}
