#pragma once

#include <QtGlobal>

// The input a canvas frame answers: a drag's move (snapping and all) or a
// key handled just before the frame delays its flush as much as the frame's
// own work does, so the frame's budget counts the time since the input began.
// Inputs in a row, each ending shortly before the next begins, count from the
// first; a frame that comes later than that after the last input (a timer's
// frame, a hover long ago) counts nothing.
class FrameInput
{
public:
    // An input ending this long before a frame still delays it.
    static constexpr qint64 FollowNs = 4'000'000;
    // The share of a frame's budget inputs may take: the picture keeps the rest.
    static constexpr double MaxShare = 0.75;

    void began(qint64 nowNs);
    void ended(qint64 nowNs);
    // At a frame's start: how long the frame's inputs already took from its
    // budget of `budgetNs`; they are forgotten.
    qint64 takeSpentNs(qint64 nowNs, qint64 budgetNs);
    // Whether an input has just ended and its frame is still to come.
    bool waiting(qint64 nowNs) const { return follows(nowNs); }

private:
    bool follows(qint64 nowNs) const { return pending && nowNs - endedAt <= FollowNs; }

    bool pending = false;
    qint64 beganAt = 0;
    qint64 endedAt = 0;
};
