#include "markers/CornerAccumulator.h"

void CornerAccumulator::add(qint64 time, float x, float y)
{
    samples.push_back({time, x, y});
    stale = true;
}

void CornerAccumulator::dropUpTo(qint64 time)
{
    while (!samples.empty() && samples.front().time <= time) {
        samples.pop_front();
        stale = true;
    }
}

void CornerAccumulator::clear()
{
    samples.clear();
    stale = true;
}

QPointF CornerAccumulator::mean()
{
    if (stale) {
        double x = 0.0;
        double y = 0.0;
        for (const Sample& s : samples) {
            x += s.x;
            y += s.y;
        }
        const double n = samples.empty() ? 1.0 : double(samples.size());
        meanX = float(x / n);
        meanY = float(y / n);
        stale = false;
    }
    return {meanX, meanY};
}
