#pragma once

#include "device/GalvoRotaryConfig.h"
#include "geometry/XForm.h"
#include "job/MarkSlice.h"

#include <QDialog>
#include <QList>

#include <functional>

class AppContext;
class CutBuilder;
class JobSettings;
class Protocol;
class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class RotaryRunner_Frame;
class Shape;
class SliceMotor;
struct DisplayUnits;
struct UserDevice;

// What the job road hands a marking runner: the driver and device record,
// the built job, the shapes it was built from and its output transform.
struct MarkingRunJob {
    AppContext* context = nullptr; // the window: its workspace and control units
    Protocol* driver = nullptr;
    UserDevice* device = nullptr;
    CutBuilder* builder = nullptr;
    QList<Shape*> shapes;
    XForm transform;
};

// The common body of the galvo marking runners, which mark a job too long
// for the lens field slice by slice while an extra axis (a rotary, or a
// linear table) brings each slice under the lens: the slice plan, the run's
// state machine driven by a 0 ms timer, pause and stop, the jogs, the
// position, elapsed-time and smallest-split labels, the controller's stop,
// frame and start inputs (polled every 50 ms), the sanity check of the
// layers, and framing the slices or the output centre with the red pointer
// (RotaryRunner_Frame). Each runner is a thin dialog over it with its own
// form, whose widgets it hands over (attachForm), and slots that call the
// operations here; the differences between a rotary and a linear axis are
// the virtual functions. Closing is refused while a run is active; the
// destructor stops a run left active. GUI thread only.
class MarkingRunner_Galvo : public QDialog
{
    Q_OBJECT
public:
    // 0 finishing, 1 starting, 2 move to the slice, 3 wait for the axis, 6
    // output the slice, 7 wait for it, 4 return to the start, 5 wait for the return.
    enum class RunState : int { Finish = 0, Begin = 1, Move = 2, WaitMove = 3, Return = 4, WaitReturn = 5,
                                Output = 6, WaitSlice = 7 };

    // Milliseconds of a monotonic clock: the elapsed time of a run.
    using Clock = std::function<qint64()>;

    ~MarkingRunner_Galvo() override;

    bool isRunning() const { return runTimer != 0; }
    RunState runState() const { return stage; }
    const GalvoRotaryConfig& settings() const { return record; }
    bool settingsLoaded() const { return loaded; }
    // The slices of the active run (empty between runs).
    const QList<MarkSlice>& plan() const { return slices; }
    // The axis position in motor steps, where the next plan starts.
    int positionSteps() const { return axisSteps; }

    void reject() override;

protected:
    // The widgets of a runner's form the common body reads and writes.
    struct Form {
        QPushButton *start, *pause, *stop, *frame, *setup, *sanityCheck, *showCenter;
        QPushButton *jogNeg, *jogPos, *jogZero, *setZero;
        QLabel *status, *position, *time;
        QDoubleSpinBox *jogDist, *splitSize, *overlap, *maxShapeSize, *outputCenter;
        QCheckBox* runWholeShapes;
        QRadioButton *runByShapes, *runBySlices;
        QDialogButtonBox* buttons;
    };
    // The box ranges in millimetres (min, max, step).
    struct BoxRange {
        double min, max, step;
    };
    struct Ranges {
        BoxRange splitSize, overlap, jog, maxShapeSize, outputCenter;
    };
    // The texts of the sanity check and the slice width up to which it
    // checks the scan angle.
    struct SanityTexts {
        QString notIndividual, horizontal, vertical;
        float angleCheckWidth;
    };

    // Which message box a runner shows: a refused action or the layer check's findings.
    enum class MessageKind { Refusal, Findings };

    MarkingRunner_Galvo(const MarkingRunJob& job, QWidget* parent,
                        Clock clock = {}); // hook-default: monotonicClock()
    void attachForm(const Form& widgets, const Ranges& ranges);
    // The common widgets of a form that names them as the runners' forms do.
    template <class FormUi>
    static Form widgetsOf(FormUi& ui)
    {
        return {ui.pbStart,     ui.pbPause,     ui.pbStop,         ui.pbFrame,       ui.pbSetup,
                ui.pbSanityCheck, ui.pbShowCenter, ui.pbJogNeg,      ui.pbJogPos,      ui.pbJogZero,
                ui.pbSetZero,   ui.lblStatus,   ui.lblPosition,    ui.lblTime,       ui.sbJogDist,
                ui.sbSplitSize, ui.sbOverlap,   ui.sbMaxShapeSize, ui.sbOutputCenter, ui.cbRunWholeShapes,
                ui.rbRunByShapes, ui.rbRunBySlices, ui.buttonBox};
    }

    // The differences between the axes.
    virtual const DisplayUnits& units() const = 0;
    virtual SliceMotor motor(int startSteps) const = 0;
    // Reads the record from the driver; false (with the log line written) when it could not.
    virtual bool readSettings(GalvoRotaryConfig& into) = 0;
    virtual void writeSettings(const GalvoRotaryConfig& from) = 0;
    // Millimetres along the work piece of a motor position, and back.
    virtual double positionOfSteps(int steps) const = 0;
    virtual int stepsOfPosition(double position) const = 0;
    // Whole motor steps of a step count, kept within an int (0 when not finite).
    static int roundSteps(double steps);
    virtual float frameWidth() const = 0;
    virtual SanityTexts sanityTexts() const = 0;
    // A rotary reloads its drive currents before every move; slice jobs carry its flag.
    virtual bool reloadsDriveCurrents() const { return false; }
    virtual bool rotarySliceJobs() const { return false; }
    // Before a run's plan, with Start disabled; false keeps the run from starting.
    virtual bool prepareStart() { return true; }
    // After the run's last step (the rotary ends the driver's marking run);
    // stopped when Stop or a refused slice ended it early.
    virtual void runEnded(bool stopped) { Q_UNUSED(stopped); }
    // The boxes the runner adds to the record (the rotary's diameter): shown
    // after the record loads, read back into it.
    virtual void showExtraBoxes() {}
    virtual void readExtraBoxes() {}
    // Why the record cannot drive the axis (the status line).
    virtual QString unusableText() const;
    virtual void showMessage(MessageKind kind, const QString& title, const QString& text) = 0;

    // The operations behind the form's slots.
    void start();
    void pause();
    void stop();
    void frameSlices();
    void showCentre();
    void jogBy(double sign);
    void jogToZero();
    void setZeroHere();
    void saveOnFinish();
    void wholeShapesChanged(int state);
    void splitSizeChanged(double value);
    void sanityCheck();
    void loadSettings();
    void saveSettings();
    void updateMinSplitStatus();
    // Whether the motor can be moved at all; the status line says why not.
    bool checkMotor();

    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppContext* context;
    Protocol* driver;
    UserDevice* device;
    CutBuilder* builder;
    QList<Shape*> jobShapes;
    XForm outputTransform;
    GalvoRotaryConfig record;
    Form form{};

private:
    void runStep();
    bool readyForStep();
    void stepMove();
    void stepOutput();
    void stepWaitSlice();
    void stepReturn();
    void finishRun();
    // False when the driver refused the slice's job.
    bool outputSlice(MarkSlice& slice);
    void outputClosingJob();
    void fillSliceJob(JobSettings& job, bool rotary) const;
    bool servePause();
    bool serveStop();
    void markPaused();
    void restartClock();
    void updateElapsed();
    void pollInputs();
    void readBoxes();
    void moveTo(int steps, bool relative);
    void showPosition();
    float distance(const QDoubleSpinBox* box) const;
    void setDistance(QDoubleSpinBox* box, float mm) const;
    void openFrameDialog(RotaryRunner_Frame& dialog) const;
    float halfField() const;
    float workspaceWidth() const;
    float resolvedOutputCenter(float stored) const;

    QList<MarkSlice> slices;
    RunState stage = RunState::Finish;
    int runTimer = 0;
    int triggerTimer = 0;
    int sliceIndex = 0;
    int commanded = 0; // the axis target last commanded
    int axisSteps = 0; // the axis position; the start of the next plan
    double positionMm = 0.0;
    int startSteps = 0;
    bool loaded = false;
    bool firstShow = true;
    bool pauseRequested = false;
    bool paused = false;
    bool stopRequested = false;
    bool stopPressed = false;
    Clock clock; // hook-default: monotonicClock()
    bool timing = false;
    qint64 clockStart = 0;
    qint64 secondsShown = -1;
    double secondsBefore = 0.0;
    // What the status line says once the run has ended (why it ended early).
    QString endStatus;
};
