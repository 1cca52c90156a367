#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

// Program-wide switch for section timing output. Safe from any thread.
bool timingLogEnabled();
void setTimingLogEnabled(bool on);

// Measures named sections of a long operation and writes the microseconds
// spent in each to the debug log when the operation ends. Does nothing while
// the timing log is off. Lives on the stack of the operation it measures.
class SectionTimer
{
public:
    SectionTimer();
    ~SectionTimer();
    SectionTimer(const SectionTimer&) = delete;
    SectionTimer& operator=(const SectionTimer&) = delete;

    // Closes the section that ran since the previous mark (or since
    // construction) and adds its time to the label's total.
    void mark(const QString& label);
    // Writes one line per section, in order of first use, and starts over.
    void report();
    // End of the timed scope: reports once; the timer does nothing afterwards.
    void finishTimingScope();

    const QList<QString>& sectionLabels() const { return labels; }
    const QList<qint64>& sectionTotals() const { return totals; }

private:
    QElapsedTimer timer;
    bool enabled = true;
    QList<qint64> totals; // nanoseconds, parallel to labels
    QList<QString> labels;
};
