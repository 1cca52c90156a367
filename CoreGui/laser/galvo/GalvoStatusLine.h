#pragma once

#include "laser/framework/JobOutcome.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <optional>

class Protocol;

// What a galvo driver says about its board and its jobs. A galvo driver has
// no console: each message takes the window's status line, so the board's own
// news (lost, found again, identified) would push away the outcome of the job
// that Stop ended or whose state is unknown. That outcome stands until the
// next job starts: news of the board is followed by it again, so it stays the
// last thing said. A lost link is said once per loss, not at every attempt
// to reach a board that still does not answer. Either thread may call any
// member; what one call says is never split by another's.
class GalvoStatusLine
{
public:
    explicit GalvoStatusLine(const Protocol& driver);

    // A new job: no outcome stands any longer.
    void jobStarted();
    // Reported through reportJobOutcome; Stopped and Unknown stand.
    void jobOutcome(JobOutcome outcome, const JobCompletion& completion = {});
    // The board's news at `level`, then the standing outcome.
    void boardNews(const QString& text, int level = 0);
    // The link failed: said as board news unless a loss was said and the
    // board has not answered since.
    void linkLost(const QString& text);
    // The board answered: its next loss is said again.
    void boardAnswered() { lossSaid.store(false); }

    std::optional<JobOutcome> standingOutcome() const;

private:
    void say(int level, const QString& text) const;

    const Protocol& driver;
    mutable QMutex mutex;
    std::optional<JobOutcome> standing;
    std::atomic<bool> lossSaid{false};
};
