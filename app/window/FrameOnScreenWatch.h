#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Keeps a window that has just been shown within the screen's free area once
// the window manager has framed it. Under a window manager that reparents,
// the frame's size is known only some time after the show, so a window
// placed by its client area before that (at 0,0, or as tall as the screen)
// gets its title bar above the screen or its buttons below it. The frame is
// checked at once and again when its margins appear, for at most five
// seconds; without a window manager the last check fits the window as it is.
// The watch deletes itself when done or when the window goes.
class FrameOnScreenWatch : public QObject
{
    Q_OBJECT
public:
    static void start(QWidget& window);

private:
    explicit FrameOnScreenWatch(QWidget& shown);
    void tick();

    QPointer<QWidget> window;
    QTimer timer;
    int ticksLeft;
};
