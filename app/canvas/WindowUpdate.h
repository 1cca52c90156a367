#pragma once

#include <QObject>

#include <algorithm>
#include <functional>

class QWidget;

// The window update a canvas frame is painted in. One update paints every
// widget of the window that needs it and then flushes them, so the other
// widgets painted before the canvas (a whole window laid out again after an
// import: hundreds of tool buttons) delay the frame's flush as much as its
// own work does. This notes on the frame clock when the update of the
// widget's window began; the frame's budget counts from there.
class WindowUpdate : public QObject
{
public:
    // `now`: the frame clock. Watches every event of the application (an
    // object's own filters may handle its update themselves and stop it).
    WindowUpdate(QWidget& widget, std::function<qint64()> now);
    ~WindowUpdate() override;

    // How long the update under way has taken up to `nowNs`; 0 outside one.
    qint64 spentNs(qint64 nowNs) const { return underWay ? std::max<qint64>(0, nowNs - beganAt) : 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget;
    std::function<qint64()> now; // hook-given: the canvas, its frame clock
    qint64 beganAt = 0;
    bool underWay = false;
};
