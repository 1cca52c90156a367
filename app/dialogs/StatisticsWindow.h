#pragma once

#include "base/TimeStatistics.h"

#include <QColor>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QPainter;
class QVBoxLayout;
class QWidget;

namespace statistics {

// The labels of one metric's row.
struct MetricDisplayRow {
    QLabel* graph = nullptr;
    QLabel* value = nullptr;
    QLabel* rate = nullptr;
};

// Draws the samples as bars into the rectangle: colour 1 above each bar,
// colour 2 the bar, colour 3 a one-pixel line at its top (an invalid colour
// skips its pass). More samples than columns are merged first.
void DrawGraph(const QList<TimeSample>& samples, QPainter& painter, const QRect& rect, const QColor& above,
               const QColor& bar, const QColor& top, bool includeZero);

// The window of a statistics store: every metric as a bar graph of the last
// minute with its current rate. Created on first use and kept; closing only
// hides it. The store's owner calls UpdateWindow after Housekeeping every
// second. GUI thread only.
class StatisticsWindow
{
public:
    explicit StatisticsWindow(TimeStatistics& store);
    ~StatisticsWindow();
    StatisticsWindow(const StatisticsWindow&) = delete;
    StatisticsWindow& operator=(const StatisticsWindow&) = delete;

    // Opens or raises the window.
    void ShowWindow(QWidget* parent);
    void BuildRows(QVBoxLayout* layout, QWidget* parent);
    // Redraws graphs and texts while the window is visible; rebuilds the rows
    // first when metrics came or went.
    void UpdateWindow();

    QDialog* window() const { return dialog; }
    // The time the window shows up to (ms since the epoch); tests fix it.
    // hook-default: the wall clock
    std::function<qint64()> clock;
    const MetricDisplayRow* row(const Metric& metric) const;

private:
    void updateRow(const Metric& metric, const MetricDisplayRow& row, qint64 now);

    TimeStatistics& store;
    QPointer<QDialog> dialog;
    QVBoxLayout* rowsLayout = nullptr;
    bool rowsDirty = false;
    QMap<const TimeSeries*, MetricDisplayRow> rows;
};

} // namespace statistics
