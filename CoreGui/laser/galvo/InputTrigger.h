#pragma once

#include <QElapsedTimer>
#include <QString>

#include <atomic>

// A debounced board input (external frame, mark, stop and door switches).
// Level mode: fires once the input has been on for longer than the hold
// time; an unlatched trigger clears itself once the input has then been off
// for longer than the hold time. Pulse mode: fires when an activation longer
// than the hold time has ended (shorter ones are ignored) and never clears
// itself. A latched trigger keeps its flag until consumeGalvoThreadFlag takes
// it. Fed by the worker thread, consumed by the driver's thread.
class InputTrigger
{
public:
    InputTrigger(QString name, int holdMs, bool pulseMode, bool latched);

    // The input's state at a read; `nowMs` is a steady clock in ms.
    void update(bool on, qint64 nowMs);
    void update(bool on) { update(on, clock.elapsed()); }
    void setPulseMode(bool on) { pulseMode.store(on); }

    const QString& name() const { return label; }
    bool latched() const { return latch; }
    // Reads the flag; a latched trigger's flag is cleared in the same step.
    bool consume();
    bool triggered() const { return fired.load(); }

private:
    enum class Stage { Idle, Pressed, Held, Releasing };
    void moveTo(Stage next);

    const QString label;
    const int holdMs;
    std::atomic<bool> pulseMode;
    const bool latch;
    std::atomic<bool> fired{false};
    Stage stage = Stage::Idle;
    qint64 since = 0; // when the current stage began
    QElapsedTimer clock;
};

// The trigger's fired flag; a latched trigger is cleared by the reading.
bool consumeGalvoThreadFlag(InputTrigger& trigger);
