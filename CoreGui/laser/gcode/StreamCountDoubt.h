#pragma once

#include <QElapsedTimer>

#include <array>

// Character counting cannot tell a stray "ok" (one line answered twice or
// more) from a quick answer, and each stray it takes lets one more line into
// a controller buffer that still holds the line the stray stood for. So
// acknowledgements read together, before the stream could write again, that
// release more than one line put the count in doubt: no further line goes
// until the lines in flight are answered and then the controller's own pace
// (twice the longest recent time between its answers) passes without another.
// An answer in that time belongs to no line: the stream is out of step. A
// count in doubt thus never sends, and the controller's buffer never holds
// more than the count says plus what the margin of one line absorbs, however
// many answers come together. Used by the stream thread alone.
class StreamCountDoubt
{
public:
    // The longest the controller's pace is awaited once the count drained.
    static constexpr int kLongestProofMs = 1000;
    static constexpr int kShortestProofMs = 2;

    // One read of the controller's answers released `lines` lines by plain
    // acknowledgements.
    void noteAnswers(int lines);
    // Whether the stream holds its next line, each turn; `linesInFlight`: the
    // count still awaits answers.
    bool holds(bool linesInFlight);

private:
    int proofMs() const;

    bool doubted = false;
    QElapsedTimer drained; // since the count in doubt ran out of lines
    QElapsedTimer lastAnswers;
    std::array<qint64, 8> gaps{};
    std::size_t nextGap = 0;
};
