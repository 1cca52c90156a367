#pragma once

#include "geometry/Point2.h"
#include "job/JobSettings.h"

#include <QDialog>
#include <QList>

class Protocol;

// "Framing": keeps a gantry machine that frames by tracing tracing the frame
// again each time the head has come to rest, until the user presses OK. A
// standstill is two position readings in a row less than 0.1 mm apart, so
// a frame is re-issued only once the previous one has finished. Losing the
// link closes the dialog. GUI thread only; each tick of its 0 ms timer
// reads the head position.
class FrameContinuous : public QDialog
{
    Q_OBJECT
public:
    explicit FrameContinuous(QWidget* parent);
    ~FrameContinuous() override;

    Protocol* driver = nullptr;
    QList<Point2> points;
    JobSettings jobSettings;
    float speed = 50.0f; // mm/s
    float power = 0.0f;  // percent; 0 keeps the beam off
    bool laserOn = false;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int timerId = 0;
    bool havePrevious = false;
    Point2 previous;
};
