#pragma once

#include "runtools/MarkingRunner_Galvo.h"

#include <memory>

namespace Ui {
class SplitMarkRunner_Galvo;
}

// "Split Marking (single axis)": marks a job longer than the lens field on a
// galvo marker whose work piece rides a linear external axis (a table or a
// conveyor), slice by slice. The axis is external axis 0; its record and
// split settings come from the driver, lengths show in the preferences'
// default units. The job road opens it modally with the built job.
class SplitMarkRunner_Galvo : public MarkingRunner_Galvo
{
    Q_OBJECT
public:
    SplitMarkRunner_Galvo(const MarkingRunJob& job, QWidget* parent);
    ~SplitMarkRunner_Galvo() override;

protected:
    const DisplayUnits& units() const override;
    SliceMotor motor(int startSteps) const override;
    bool readSettings(GalvoRotaryConfig& into) override;
    void writeSettings(const GalvoRotaryConfig& from) override;
    double positionOfSteps(int steps) const override;
    int stepsOfPosition(double position) const override;
    float frameWidth() const override;
    SanityTexts sanityTexts() const override;
    void showMessage(MessageKind kind, const QString& title, const QString& text) override;

private slots:
    void on_pbStart_clicked() { start(); }
    void on_pbPause_clicked() { pause(); }
    void on_pbStop_clicked() { stop(); }
    void on_pbFrame_clicked() { frameSlices(); }
    void on_pbShowCenter_clicked() { showCentre(); }
    void on_SplitMarkRunner_Galvo_finished(int) { saveOnFinish(); }
    void on_pbJogPos_clicked() { jogBy(1.0); }
    void on_pbJogNeg_clicked() { jogBy(-1.0); }
    void on_pbJogZero_clicked() { jogToZero(); }
    void on_pbSetZero_clicked() { setZeroHere(); }
    void on_cbRunWholeShapes_stateChanged(int state) { wholeShapesChanged(state); }
    void on_sbSplitSize_valueChanged(double value) { splitSizeChanged(value); }
    void on_pbSanityCheck_clicked() { sanityCheck(); }
    void on_pbSetup_clicked();

private:
    std::unique_ptr<Ui::SplitMarkRunner_Galvo> ui;
};
