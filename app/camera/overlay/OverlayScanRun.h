#pragma once

#include "camera/overlay/StillCapture.h"

#include "geometry/Point2.h"

#include <QList>
#include <QPointer>

#include <functional>

class QProgressDialog;
class QWidget;

// The stop-by-stop part of a head camera's overlay scan: at every stop the
// head is moved there and waited for, then one overlay layer is captured and
// handed on, under a modal progress dialog (four steps a stop) whose Cancel
// ends the scan. A failed or timed-out move, a lost stream, a Cancel or a
// layer that never comes ends it after the current stop; what was handed on
// stays with the receiver. Events are processed throughout (30 ms between
// checks while a layer is awaited). GUI thread only.
class OverlayScanRun
{
public:
    static constexpr int firstStopTimeoutMs = 15000;
    static constexpr int laterStopTimeoutMs = 5000;
    static constexpr int layerPollMs = 30;

    // hook-given: by the cameras dock, from its panel and the head move, with the scan
    struct Steps {
        std::function<bool(Point2 stop, int timeoutMs)> moveHead; // true once the head is there
        std::function<bool()> streamConnected;
        // The panel's overlay request with warm-up frames honoured.
        std::function<void(const Cancellable&, StillCapture::LayerFunction, StillCapture::Done)> requestLayers;
        std::function<void(bool scanning)> scanning; // the panel's activity flag; may be empty
    };

    OverlayScanRun(QWidget* parent, Steps steps) : parent(parent), steps(std::move(steps)) {}

    // Runs the stops in order, handing every layer to `layer`; the number of
    // stops whose layer came.
    int run(const QList<Point2>& stops, const StillCapture::LayerFunction& layer);
    // The dialog while a scan runs, else null.
    QProgressDialog* progress() const { return dialog; }
    bool cancelled() const { return wasCancelled; }

    // Test seams for the waits; the scan uses the constants.
    int firstTimeoutMs = firstStopTimeoutMs;
    int laterTimeoutMs = laterStopTimeoutMs;

private:
    void openProgress(int stops);
    // One stop; false when the scan ends here.
    bool runStop(int index, Point2 stop, const StillCapture::LayerFunction& layer);
    bool stopRequested();
    void closeProgress();

    QWidget* parent;
    Steps steps;
    QPointer<QProgressDialog> dialog;
    bool wasCancelled = false;
};
