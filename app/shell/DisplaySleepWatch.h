#pragma once

#include "shell/DisplayPower.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// Keeps an eye on the display's power while it is wanted (the setting that
// reads it is on), so that Start can tell a key press that woke the display:
// by the time the press arrives the X server has lit the display again, so
// the watch remembers when it last saw it off and counts it asleep for a
// short grace after that. GUI thread only.
class DisplaySleepWatch : public QObject
{
    Q_OBJECT
public:
    using Probe = std::function<DisplayState()>;
    using Clock = std::function<qint64()>; // milliseconds, monotonic
    using Wanted = std::function<bool()>;

    static constexpr int pollMs = 500;
    // A press within this long after the display was last seen off woke it.
    static constexpr qint64 wakeGraceMs = 2000;

    // No probe: the platform cannot tell, and the display is never asleep.
    // hook-default: a steady clock
    DisplaySleepWatch(Probe probe, Wanted wanted, Clock clock = {}, QObject* parent = nullptr);

    bool canTell() const { return bool(probe); }
    // Reads the display now, as the timer does; while not wanted it forgets.
    void poll();
    // Off now, or seen off within the grace.
    bool wasAsleep();

private:
    Probe probe;   // hook-default: none, the platform cannot tell (the display is never asleep)
    Wanted wanted; // hook-given: by the window (MainWindow::createDisplaySleepWatch)
    Clock clock;   // hook-default: a steady clock
    QTimer timer;
    std::optional<qint64> lastSeenOff;
};
