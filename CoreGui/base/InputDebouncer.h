#pragma once

#include <QString>

#include <functional>

// Second program-wide switch (besides the debug log) that enables the
// debouncers' step-by-step debug messages. Safe from any thread.
bool debounceDiagnostics();
void setDebounceDiagnostics(bool on);

// Turns a noisy digital input (a foot switch or button on a galvo controller)
// into a clean one-shot trigger. Fed the input's state on every status poll;
// raises `triggered` only after the input was held longer than the hold time,
// or, with triggerOnRelease, when a long enough press is released. Owned and
// used by one driver thread.
class InputDebouncer
{
public:
    // Monotonic milliseconds; tests inject their own.
    using Clock = std::function<qint64()>;

    explicit InputDebouncer(const QString& name = QString(), Clock clock = {});

    void update(bool inputOn);

    int holdTimeMs = 40;
    int stage = 0; // 0 idle, 1 pressed, 2 released after hold, 3 triggered and held, 4 released
    bool triggerOnRelease = false;
    // The trigger stays set until its consumer clears it.
    bool latchTrigger = false;
    bool triggered = false;
    QString name;

private:
    void startTimer() { startedAt = clock(); }
    bool heldLongEnough() const { return clock() - startedAt > holdTimeMs; }
    void updatePressed(bool inputOn);
    void updateReleasedAfterHold(bool inputOn);
    void updateReleased(bool inputOn);
    void log(const QString& message) const;

    // hook-default: the steady clock
    Clock clock;
    qint64 startedAt = 0;
};
