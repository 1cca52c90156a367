#pragma once

#include "laser/galvo/GalvoWorkerSleep.h"

#include <QElapsedTimer>

// The pace of a worker's queries while it waits for its board. A real board's
// round trip (a USB microframe at least) spaces them more than the pace, so
// there it adds nothing to the wait; a board that answers at once would
// otherwise be asked hundreds of thousands of times a second, a core spinning.
class GalvoPollPace
{
public:
    static constexpr qint64 intervalUs = 125;

    explicit GalvoPollPace(GalvoWorkerSleep sleep = {}) : sleep(std::move(sleep)) {}

    // Returns once the interval has passed since the previous call returned.
    void next();

private:
    GalvoWorkerSleep sleep;
    QElapsedTimer clock;
};
