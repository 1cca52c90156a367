#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class Protocol;

// A motor test of the set-up dialogs: one move, a wait until the driver
// reports the motor and itself idle or a limit passes, a pause, and the move
// back. It runs from a timer, so the window keeps repainting and can stop the
// motor at any point; abort() stops the driver and sends no move back.
class MotorTestRun : public QObject
{
    Q_OBJECT
public:
    struct Move {
        int motor = 0;
        int minSpeed = 0; // pulses per second
        int maxSpeed = 0;
        int accelTimeMs = 0;
        int distance = 0; // pulses, relative
    };
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static constexpr int pollMs = 10;
    static constexpr int pauseMs = 500;

    MotorTestRun(Protocol& driver, Clock clock, QObject* parent = nullptr); // hook-default: a QElapsedTimer
    ~MotorTestRun() override;

    // The longest wait for one turn: the steps at the maximum speed, twice the
    // acceleration and a margin, in ms (computed in doubles; 0 without a speed).
    static qint64 waitLimitMs(double steps, double maxSpeed, double accelTimeMs);

    // Sends the move; false (nothing started) when the driver refuses it.
    // pause: how long the motor rests before the move back.
    bool start(const Move& move, qint64 waitLimit, int pause = pauseMs);
    // Stops the motor at once; no move back follows.
    void abort();
    bool running() const { return phase != Phase::Idle; }
    // One check, as the timer makes it every pollMs.
    void poll();

signals:
    // The move back was sent, or the run was aborted.
    void finished();

private:
    enum class Phase { Idle, Waiting, Pausing };
    void finish();

    Protocol& driver;
    Clock clock; // hook-default: a QElapsedTimer
    QTimer timer;
    Move current;
    Phase phase = Phase::Idle;
    qint64 phaseEndsAt = 0;
    int pauseLength = pauseMs;
};
