#include "base/InputDebouncer.h"

#include "base/DebugLogFlag.h"

#include <QDebug>

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> g_debounceDiagnostics{false};

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

bool debounceDiagnostics()
{
    return g_debounceDiagnostics.load(std::memory_order_relaxed);
}

void setDebounceDiagnostics(bool on)
{
    g_debounceDiagnostics.store(on, std::memory_order_relaxed);
}

InputDebouncer::InputDebouncer(const QString& inputName, Clock injectedClock)
    : name(inputName), clock(injectedClock ? std::move(injectedClock) : Clock(steadyMilliseconds))
{
}

void InputDebouncer::log(const QString& message) const
{
    if (debugLogFlag() || debounceDiagnostics())
        qDebug().noquote() << message;
}

void InputDebouncer::update(bool inputOn)
{
    if (stage >= 1 && stage <= 4)
        log(QStringLiteral("%1 Stage %2...").arg(name).arg(stage));
    switch (stage) {
    case 0:
        if (inputOn) {
            log(name + QStringLiteral(" Stage 0 - Go to Stage 1"));
            startTimer();
            stage = 1;
        }
        break;
    case 1:
        updatePressed(inputOn);
        break;
    case 2:
        updateReleasedAfterHold(inputOn);
        break;
    case 3:
        if (!inputOn) {
            log(QStringLiteral("  bit off - go Stage 4"));
            startTimer();
            stage = 4;
        }
        break;
    case 4:
        updateReleased(inputOn);
        break;
    default:
        stage = 0;
        break;
    }
}

void InputDebouncer::updatePressed(bool inputOn)
{
    if (inputOn) {
        log(QStringLiteral("  bit on"));
        if (!triggerOnRelease && heldLongEnough()) {
            log(QStringLiteral("Trigger - go to Stage 3"));
            triggered = true;
            stage = 3;
        }
        return;
    }
    log(QStringLiteral("  bit off"));
    if (!triggerOnRelease) {
        log(QStringLiteral("  Not held - Reset to Stage 0"));
        stage = 0;
    } else if (heldLongEnough()) {
        log(QStringLiteral("  Go to Stage 2"));
        stage = 2;
    } else {
        log(QStringLiteral("  (reset - back to Stage 0)"));
        stage = 0;
    }
}

void InputDebouncer::updateReleasedAfterHold(bool inputOn)
{
    if (inputOn) {
        log(QStringLiteral("  bit on (reset - back to Stage 0)"));
        stage = 0;
        return;
    }
    log(QStringLiteral("  bit off"));
    if (!triggerOnRelease) {
        log(QStringLiteral("  weird state - Go to Stage 0"));
        stage = 0;
    } else if (heldLongEnough()) {
        // The timer still runs from the press.
        log(QStringLiteral("Trigger  (back to Stage 0)"));
        triggered = true;
        stage = 0;
    }
}

void InputDebouncer::updateReleased(bool inputOn)
{
    if (inputOn) {
        log(QStringLiteral("  not off long enough - back to Stage 3"));
        stage = 3;
        return;
    }
    if (heldLongEnough()) {
        log(QStringLiteral("  Reset to Stage 0"));
        if (!latchTrigger)
            triggered = false;
        stage = 0;
    }
}
