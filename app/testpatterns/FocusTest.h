#pragma once

#include "testpatterns/FocusTestPattern.h"
#include "testpatterns/TestPatternJob.h"
#include "testpatterns/TestPatternSessions.h"

#include <QDialog>

class ClickModifiers;
class Protocol;
struct UserDevice;

namespace Ui {
class FocusTest;
}

// The focus test: a row of lines burnt at stepped Z heights, each labelled
// with its height, previewed, framed, run or saved through the window's job
// road without touching the project. The inputs are kept in the device record
// ("FocusTest_" keys, millimetres, mm/s, percent) when the dialog is
// accepted. Without a device record, or with the device's Z axis off
// ("EnableZ"), it warns at its first show and closes itself.
class FocusTest : public QDialog
{
    Q_OBJECT
public:
    // driver and device may be null (no device selected).
    FocusTest(const TestPatternRoad& road, Protocol* driver, UserDevice* device, QWidget* parent);
    ~FocusTest() override;

    // The pattern of the shown values; its bounds.
    Rect2 buildFocusTest();
    const FocusTestPattern& pattern() const { return generated; }
    // The shown values as the generator takes them.
    FocusTestInput input() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pbPreview_clicked();
    void on_pbStart_clicked();
    void on_pbSave_clicked();
    void on_pbFrame_clicked();
    void on_FocusTest_accepted();
    void on_cbHighPowerLaser_stateChanged(int state);

private:
    void setUpFromDevice();
    void runTestJob(const Rect2& bounds, JobType type);
    // Steps are capped at 15 in high-power mode on drivers outside the G-code family.
    void limitSteps(bool highPower);

    Ui::FocusTest* form;
    TestPatternRoad jobs;
    TestPatternSessions sessions;
    Protocol* driver;
    UserDevice* device;
    bool firstShow = true;
    ClickModifiers* frameClick;
    FocusTestPattern generated;
};
