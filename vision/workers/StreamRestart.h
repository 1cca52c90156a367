#pragma once

#include <QObject>

class QTimer;

// When a capture worker opens its running mode again after the camera
// stalled or its capture ended on an error: after a pause that grows with
// each restart that brings no frame (pauseFor), never longer than
// longestPauseMs, so that a camera whose frames come back is live within
// that of them. A frame ends the series; the next loss starts again from the
// shortest pause. Lives in its worker's thread.
class StreamRestart : public QObject
{
    Q_OBJECT
public:
    static constexpr int firstPauseMs = 250;
    static constexpr int longestPauseMs = 1000;

    explicit StreamRestart(QObject* parent);

    // The pause before restart number `attempt` of a series (0 the first).
    static int pauseFor(int attempt);
    // Schedules the next restart of the series; the pause it waits, ms.
    int schedule();
    // No restart is due any more (the mode stopped); the series ends too.
    void cancel();
    // A frame came: the series ends.
    void frameCame();
    bool isPending() const;
    int attempts() const { return made; }

signals:
    void due();

private:
    QTimer* timer;
    int made = 0;
};
