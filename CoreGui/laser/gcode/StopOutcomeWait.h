#pragma once

#include <QElapsedTimer>

// What the program says after a Stop ended a stream whose abort byte only a
// later status report can confirm: "Job stopped" once the controller is seen
// at rest; "Job state unknown..." when nothing shows it at rest within
// kConfirmMs (a silent controller, a cable gone), and "Job stopped" after all
// when a report shows it later. Used by the stream thread alone.
class StopOutcomeWait
{
public:
    static constexpr int kConfirmMs = 2500;

    // The stream ended on the user's Stop; the abort is on its way.
    void begin();
    // A new job: the last Stop is no longer the user's question.
    void forget() { phase = Phase::None; }
    bool waiting() const { return phase != Phase::None; }
    // The controller was seen at rest: true when "Job stopped" is to be said now.
    bool confirm();
    // True once, when the wait has lasted kConfirmMs without a confirmation.
    bool overdue();

private:
    enum class Phase { None, Awaiting, ToldUnknown };
    Phase phase = Phase::None;
    QElapsedTimer since;
};
