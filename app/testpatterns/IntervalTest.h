#pragma once

#include "testpatterns/IntervalTestPattern.h"
#include "testpatterns/TestPatternJob.h"
#include "testpatterns/TestPatternSessions.h"

#include <QDialog>

class ClickModifiers;
struct UserDevice;

namespace Ui {
class IntervalTest;
}

// The interval test: a block of squares filled (or dithered) at stepped line
// intervals, each labelled with its interval, previewed, framed, run, sent or
// saved through the window's job road without touching the project. The
// inputs are kept in the device record ("IntervalTest_" keys, millimetres,
// mm/s, percent) when the dialog is accepted. A run leaves the window's
// "Cut Selected Graphics" box alone.
class IntervalTest : public QDialog
{
    Q_OBJECT
public:
    // device may be null (no device selected).
    IntervalTest(const TestPatternRoad& road, UserDevice* device, QWidget* parent);
    ~IntervalTest() override;

    // The pattern of the shown values; its bounds.
    Rect2 buildIntervalTest();
    const IntervalTestPattern& pattern() const { return generated; }
    // The shown values as the generator takes them.
    IntervalTestInput input() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_IntervalTest_accepted();
    void on_pbPreview_clicked();
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbSave_clicked();
    void on_pbSend_clicked();

private:
    void setUpFromDevice();
    void runTestJob(JobType type);

    Ui::IntervalTest* form;
    TestPatternRoad jobs;
    TestPatternSessions sessions;
    UserDevice* device;
    bool firstShow = true;
    ClickModifiers* frameClick;
    IntervalTestPattern generated;
};
