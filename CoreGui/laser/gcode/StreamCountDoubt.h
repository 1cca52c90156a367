#pragma once

#include <QElapsedTimer>
#include <QList>

#include <array>

// Character counting cannot tell a stray "ok" (one line answered twice or
// more) from a quick answer, and each stray it takes lets one more line into
// a controller buffer that still holds the line the stray stood for. Answers
// read together, before the stream could write again, that release more than
// one line may hold such strays: the margin of one line (the line the last
// answer released stays counted) absorbs the first; from the second on, no
// further line goes until the lines in flight are answered and then the
// controller's own pace passes without another answer. An answer in that
// time belongs to no line: the stream is out of step. So the controller's
// buffer never overfills, however many answers come together.
//
// The pace: the longer of twice the longest recent time between its answers
// and the time the last answered line spent in the controller. A controller
// whose planner is full answers a line it holds once a move ends, and a line
// answered for a stray waits as long as the line before it did. Used by the
// stream thread alone.
class StreamCountDoubt
{
public:
    // The longest the controller's pace is awaited once the count drained.
    static constexpr int kLongestProofMs = 1000;
    static constexpr int kShortestProofMs = 2;

    StreamCountDoubt() { clock.start(); }
    // A counted line went out, and the oldest counted line was answered.
    void lineWritten();
    void lineAnswered();
    // One read of the controller's answers released `lines` lines by plain
    // acknowledgements.
    void noteAnswers(int lines);
    // Whether the stream holds its next line, each turn; `linesInFlight`: the
    // count still awaits answers.
    bool holds(bool linesInFlight);

private:
    // More answers than the margin absorbs may be strays.
    bool beyondMargin() const { return extras > 1; }
    int proofMs() const;

    QElapsedTimer clock;
    QList<qint64> written; // when each counted line in flight went out, oldest first
    qint64 lastResidenceMs = 0;
    int extras = 0; // answers beyond the first of each read, since the count last stood proven
    QElapsedTimer drained; // since the count in doubt ran out of lines
    QElapsedTimer lastAnswers;
    std::array<qint64, 8> gaps{};
    std::size_t nextGap = 0;
};
