#pragma once

#include "dialogs/StatisticsWindow.h"

#include "base/TimeStatisticsReciever.h"

#include <QObject>
#include <QTimer>

class QWidget;

// The program's statistics store (the services that measure, such as the
// camera's bandwidth, record into it) with its window: the store runs its
// worker thread, and once a second it expires old samples and redraws the
// window. Made on first use as a child of the application object, so it ends
// with it. GUI thread only.
class ProgramStatistics : public QObject
{
    Q_OBJECT
public:
    explicit ProgramStatistics(QObject* parent = nullptr);
    ~ProgramStatistics() override;

    statistics::TimeStatisticsReciever& store() { return receiver; }
    statistics::StatisticsWindow& window() { return statisticsWindow; }
    // Opens or raises the statistics window over parent.
    void showWindow(QWidget* parent) { statisticsWindow.ShowWindow(parent); }
    // One tick of the timer: expiry, then the window's redraw.
    void tick();

private:
    statistics::TimeStatisticsReciever receiver;
    statistics::StatisticsWindow statisticsWindow{receiver};
    QTimer timer;
};

// The application's store; made on the first call (needs the application object).
ProgramStatistics& programStatistics();
