#pragma once

#include <QPointF>
#include <QtGlobal>

#include <deque>

// The samples of one tag corner over the kept batches (image pixels, time
// stamped in ms since the epoch) and their mean, cached until they change.
class CornerAccumulator
{
public:
    void add(qint64 time, float x, float y);
    // Drops, oldest first, every sample taken at or before time.
    void dropUpTo(qint64 time);
    void clear();
    bool isEmpty() const { return samples.empty(); }
    // (0, 0) without samples.
    QPointF mean();

private:
    struct Sample {
        qint64 time;
        float x;
        float y;
    };
    std::deque<Sample> samples;
    float meanX = 0.0f;
    float meanY = 0.0f;
    bool stale = true;
};
