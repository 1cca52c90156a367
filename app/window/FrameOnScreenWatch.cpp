#include "window/FrameOnScreenWatch.h"

#include "window/WindowPlacement.h"

#include <QWidget>

namespace {
constexpr int frameWatchIntervalMs = 50;
constexpr int frameWatchTicks = 100; // five seconds: a loaded desktop frames late
} // namespace

void FrameOnScreenWatch::start(QWidget& window)
{
    new FrameOnScreenWatch(window);
}

FrameOnScreenWatch::FrameOnScreenWatch(QWidget& shown) : QObject(&shown), window(&shown), ticksLeft(frameWatchTicks)
{
    timer.setInterval(frameWatchIntervalMs);
    connect(&timer, &QTimer::timeout, this, &FrameOnScreenWatch::tick);
    // The first check once the show has reached the window system.
    QTimer::singleShot(0, this, [this] {
        if (window && window->isVisible())
            keepFrameOnScreen(*window);
        timer.start();
    });
}

void FrameOnScreenWatch::tick()
{
    if (!window || !window->isVisible()) {
        deleteLater();
        return;
    }
    const bool framed = !frameMargins(window).isEmpty();
    if (!framed && --ticksLeft > 0)
        return;
    keepFrameOnScreen(*window);
    timer.stop();
    deleteLater();
}
