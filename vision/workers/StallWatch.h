#pragma once

#include <QObject>

class QTimer;

// Tells when a running mode has handed over no frame for too long: the
// longer of leastMs and three frame intervals, so that a slow snapshot
// camera is no loss. Each frame (and each start of a mode) restarts the
// wait; a stall restarts it too, so a camera that stays silent is told
// again after each wait. Lives in its worker's thread.
class StallWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int leastMs = 3000;

    explicit StallWatch(QObject* parent);

    // The wait for frames that come every intervalMs (0 or less: unknown).
    static int waitFor(qint64 intervalMs);
    // Waits for the next frame of a mode whose frames come every intervalMs.
    void restart(qint64 intervalMs);
    void stop();
    bool isWatching() const;
    int waitMs() const;

signals:
    void stalled();

private:
    QTimer* timer;
};
