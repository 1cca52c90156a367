#pragma once

#include "runtools/MarkingRunner_Galvo.h"

#include <memory>

namespace Ui {
class RotaryRunner_Galvo;
}
class JobRoad;

// "Rotary Marking", the galvo marker's run tool for a job around a cylinder:
// Start cuts the built job into slices around the circumference, turns the
// rotary (its own port) to each slice in turn and marks it centred on the
// output centre, then closes the job, turns back to the start and ends the
// driver's marking run. Every turn reloads the rotary's drive currents, and
// slice jobs carry the rotary flag. Lengths show in the control units; the
// record comes from and goes back to the driver's rotary settings. A job
// with variable text or rotating fills is built again before the next Start.
// The job road opens it modally with the job it built.
class RotaryRunner_Galvo : public MarkingRunner_Galvo
{
    Q_OBJECT
public:
    RotaryRunner_Galvo(JobRoad& road, const MarkingRunJob& job, QWidget* parent,
                       Clock clock = {}); // hook-default: monotonicClock()
    ~RotaryRunner_Galvo() override;

    // The builder holds a build the next Start may mark again.
    bool isJobBuilt() const { return jobBuilt; }

protected:
    const DisplayUnits& units() const override;
    SliceMotor motor(int startSteps) const override;
    bool readSettings(GalvoRotaryConfig& into) override;
    void writeSettings(const GalvoRotaryConfig& from) override;
    double positionOfSteps(int steps) const override;
    int stepsOfPosition(double position) const override;
    float frameWidth() const override;
    SanityTexts sanityTexts() const override;
    bool reloadsDriveCurrents() const override { return true; }
    bool rotarySliceJobs() const override { return true; }
    bool prepareStart() override;
    void runEnded(bool stopped) override;
    void showExtraBoxes() override;
    void readExtraBoxes() override;
    QString unusableText() const override;
    void showMessage(MessageKind kind, const QString& title, const QString& text) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pbStart_clicked() { start(); }
    void on_pbPause_clicked() { pause(); }
    void on_pbStop_clicked() { stop(); }
    void on_pbFrame_clicked() { frameSlices(); }
    void on_pbShowCenter_clicked() { showCentre(); }
    void on_RotaryRunner_Galvo_finished(int);
    void on_pbJogPos_clicked() { jogBy(1.0); }
    void on_pbJogNeg_clicked() { jogBy(-1.0); }
    void on_pbJogZero_clicked() { jogToZero(); }
    void on_pbSetZero_clicked() { setZeroHere(); }
    void on_cbRunWholeShapes_stateChanged(int state) { wholeShapesChanged(state); }
    void on_sbSplitSize_valueChanged(double value) { splitSizeChanged(value); }
    void on_sbObjDiameter_valueChanged(double value);
    void on_pbSanityCheck_clicked() { sanityCheck(); }
    // The galvo rotary set-up without its enable switch; the record is read again after it.
    void on_pbSetup_clicked();

private:
    float circumference() const;
    bool rebuildJob();
    void keepOrDropBuiltJob();
    void saveJogIncrement();

    JobRoad& road;
    std::unique_ptr<Ui::RotaryRunner_Galvo> ui;
    bool jogLoaded = false;
    bool jobBuilt = true; // the road built the job before opening the runner
};
