#pragma once

#include <QtGlobal>

#include <functional>

// How a galvo worker waits: between polls, after a command, before it tries a
// link again. Unset, the thread sleeps; a fuzz run sets one that only counts
// on a clock of its own, so that a board's replies cost no real time.
class GalvoWorkerSleep
{
public:
    // Called with the microseconds to wait.
    using Function = std::function<void(qint64)>;

    GalvoWorkerSleep() = default;
    explicit GalvoWorkerSleep(Function function) : function(std::move(function)) {}

    void ms(qint64 milliseconds) const { us(milliseconds * 1000); }
    void us(qint64 microseconds) const;

private:
    Function function; // hook-default: QThread's sleep
};
