#include "devicesettings/MotorTestRun.h"

#include "laser/framework/Protocol.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace {

constexpr double waitMarginMs = 250.0;

MotorTestRun::Clock elapsedSinceStart()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

} // namespace

MotorTestRun::MotorTestRun(Protocol& driver, Clock clock, QObject* parent)
    : QObject(parent), driver(driver), clock(clock ? std::move(clock) : elapsedSinceStart())
{
    timer.setInterval(pollMs);
    connect(&timer, &QTimer::timeout, this, &MotorTestRun::poll);
}

MotorTestRun::~MotorTestRun() = default;

qint64 MotorTestRun::waitLimitMs(double steps, double maxSpeed, double accelTimeMs)
{
    // A motor without a speed would never arrive: the wait is already over.
    if (!(maxSpeed > 0.0))
        return 0;
    const double turn = std::trunc(steps / maxSpeed * 1000.0 + 2.0 * accelTimeMs);
    return qint64(turn + waitMarginMs);
}

bool MotorTestRun::start(const Move& move, qint64 waitLimit, int pause)
{
    if (running())
        return false;
    if (!driver.MoveMotor(move.motor, move.minSpeed, move.maxSpeed, move.accelTimeMs, move.distance, true))
        return false;
    current = move;
    pauseLength = pause;
    phase = Phase::Waiting;
    phaseEndsAt = clock() + waitLimit;
    timer.start();
    return true;
}

void MotorTestRun::poll()
{
    const qint64 now = clock();
    if (phase == Phase::Waiting) {
        if (now < phaseEndsAt && (driver.IsMotorBusy() || driver.IsBusy()))
            return;
        phase = Phase::Pausing;
        phaseEndsAt = now + pauseLength;
        return;
    }
    if (phase == Phase::Pausing && now >= phaseEndsAt) {
        driver.MoveMotor(current.motor, current.minSpeed, current.maxSpeed, current.accelTimeMs, -current.distance,
                         true);
        finish();
    }
}

void MotorTestRun::abort()
{
    if (!running())
        return;
    driver.Stop();
    finish();
}

void MotorTestRun::finish()
{
    timer.stop();
    phase = Phase::Idle;
    emit finished();
}
