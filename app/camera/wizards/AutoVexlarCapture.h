#pragma once

#include <QtGlobal>

#include <functional>

class Protocol;

// The Vexlar 2 / Core's move out of the camera's view before the four-mark
// dialog takes its still: the head is sent to (500, 100) at Z 50, and the
// wait, which blocks the GUI thread, reads the position every 500 ms until
// the head is there, five readings failed or stood still, 15 s went by or
// the link was lost. The head stays where it ends up. The sleep and the
// clock are the thread's and the steady clock's unless given (tests).
class AutoVexlarCapture
{
public:
    static constexpr char moveCommand[] = "G21\nG0 X500 Y100 Z50 F3000";
    static constexpr float targetX = 500.0f;
    static constexpr float targetY = 100.0f;
    static constexpr int firstWaitMs = 250;
    static constexpr int attemptWaitMs = 500;
    static constexpr int maxAttempts = 5;
    static constexpr qint64 maxWaitMs = 15000;

    using Sleep = std::function<void(int ms)>;
    using Clock = std::function<qint64()>; // milliseconds, steady

    struct Outcome {
        bool sent = false;    // the driver took the move
        bool arrived = false; // the position read (500, 100)
        int attempts = 0;     // failed or static readings
    };

    explicit AutoVexlarCapture(Protocol& driver, Sleep sleep = {}, Clock clock = {});

    // Sends the move and waits as above.
    Outcome run();

private:
    Protocol& driver;
    Sleep sleep; // hook-default: QThread::msleep
    Clock clock; // hook-default: a QElapsedTimer started with the wait
};
