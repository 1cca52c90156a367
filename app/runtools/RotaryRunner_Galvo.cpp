#include "runtools/RotaryRunner_Galvo.h"
#include "ui_RotaryRunner_Galvo.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/UnitSpinBoxes.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/SubnetSweep.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "device/UserDevice.h"
#include "document/VariableTextOutput.h"
#include "job/CutBuilder.h"
#include "job/MarkSlicePlanner.h"
#include "job/SliceMotor.h"
#include "laser/framework/Protocol.h"

#include <QDebug>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int rotaryPositionReadMs = 500;
constexpr int rotaryTriggerPollMs = 50;
constexpr float rotaryDefaultJogMm = 5.0f;
// Slices this narrow scan badly along the turn.
constexpr float rotaryNarrowSliceMm = 5.0f;
constexpr float rotaryRunnerPi = 3.1415927f;

int rotaryShownDecimals(const DisplayUnits& units)
{
    return units.isMetric() ? 3 : 5;
}

bool isRotaryFillOrImage(const CutSetting& layer)
{
    const int type = layer.ConstParams().type;
    return type == CutType_Scan || type == CutType_Image;
}

} // namespace

RotaryRunner_Galvo::RotaryRunner_Galvo(JobRoad& road, const Job& job, QWidget* parent, Clock clock)
    : QDialog(parent), road(road), job(job), ui(std::make_unique<Ui::RotaryRunner_Galvo>()),
      clock(clock ? std::move(clock) : monotonicClock())
{
    ui->setupUi(this);
    setUpBoxes();
    // Set-up and framing open dialogs of their own, which are not there yet.
    ui->pbSetup->setEnabled(false);
    ui->pbFrame->setEnabled(false);
    ui->pbShowCenter->setEnabled(false);
    const Preferences* prefs = road.appContext().preferences();
    if (!prefs || prefs->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
}

RotaryRunner_Galvo::~RotaryRunner_Galvo()
{
    abandonRun();
}

const DisplayUnits& RotaryRunner_Galvo::units() const
{
    return road.appContext().machine().controlUnits();
}

void RotaryRunner_Galvo::setUpBoxes()
{
    const DisplayUnits& u = units();
    struct Range {
        QDoubleSpinBox* box;
        double min, max, step;
    };
    const Range ranges[] = {
        {ui->sbObjDiameter, 0, 20000, 5}, {ui->sbSplitSize, 0.01, 500, 1}, {ui->sbOverlap, 0, 5, 0},
        {ui->sbJogDist, 0, 10000, 2.5},   {ui->sbMaxShapeSize, 0.01, 500, 1}, {ui->sbOutputCenter, 0, 600, 1},
    };
    for (const Range& r : ranges) {
        setupDistanceSpinBox(u, r.box, r.min, r.max, r.step, 3);
        r.box->setSuffix(u.unitAbbrev);
    }
    const QSignalBlocker quiet(ui->sbObjDiameter);
    ui->sbObjDiameter->setValue(settings.diameter * u.distanceFactor);
    ui->sbJogDist->setValue(rotaryDefaultJogMm * u.distanceFactor);
}

void RotaryRunner_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    if (job.device) {
        const float jog = float(job.device->Settings.value(QLatin1String("rotaryJogIncrement")).toDouble(rotaryDefaultJogMm));
        ui->sbJogDist->setValue(jog * units().distanceFactor);
    }
    loadSettings();
    on_pbSanityCheck_clicked();
    triggerTimerId = startTimer(rotaryTriggerPollMs, Qt::CoarseTimer);
}

void RotaryRunner_Galvo::loadSettings()
{
    settingsLoaded = job.driver && job.driver->LoadGalvoRotarySettings(settings);
    if (!settingsLoaded)
        qDebug() << "Failed to retrieve rotary settings";
    const float f = units().distanceFactor;
    {
        const QSignalBlocker quietSplit(ui->sbSplitSize);
        const QSignalBlocker quietDiameter(ui->sbObjDiameter);
        ui->sbSplitSize->setValue(settings.splitSize * f);
        ui->sbOverlap->setValue(settings.splitOverlap * f);
        ui->sbMaxShapeSize->setValue(settings.maxShapeSize * f);
        ui->sbObjDiameter->setVisible(settings.isChuck);
        ui->lblObjDiameter->setVisible(settings.isChuck);
        if (settings.isChuck)
            ui->sbObjDiameter->setValue(settings.diameter * f);
    }
    if (settings.outputCenter == -1.0f && job.device)
        settings.outputCenter = (settings.axis == 0 ? job.device->Width : job.device->Height) / 2;
    ui->sbOutputCenter->setValue(settings.outputCenter * f);
    // The rotary's own motor: the one every move of the run turns.
    int steps = 0;
    if (!job.driver || !job.driver->ReadMotorPosition(settings.motor, rotaryPositionReadMs, &steps))
        steps = 0;
    zeroSteps = steps;
    positionMm = settings.stepsPerUnit >= 1.0f ? float(steps) / settings.stepsPerUnit * circumference() : 0.0f;
    showPosition();
    ui->cbRunWholeShapes->setChecked(settings.splitByShape);
    ui->sbMaxShapeSize->setEnabled(settings.splitByShape);
    ui->rbRunByShapes->setChecked(!settings.runWholeSlice);
    ui->rbRunBySlices->setChecked(settings.runWholeSlice);
    updateSplitStatus();
}

void RotaryRunner_Galvo::readForm()
{
    const float f = units().distanceFactor;
    if (settings.isChuck)
        settings.diameter = float(ui->sbObjDiameter->value()) / f;
    settings.splitSize = float(ui->sbSplitSize->value()) / f;
    settings.splitOverlap = float(ui->sbOverlap->value()) / f;
    settings.splitByShape = ui->cbRunWholeShapes->isChecked();
    settings.runWholeSlice = ui->rbRunBySlices->isChecked();
    settings.maxShapeSize = float(ui->sbMaxShapeSize->value()) / f;
    settings.outputCenter = float(ui->sbOutputCenter->value()) / f;
}

void RotaryRunner_Galvo::saveSettings()
{
    // Settings the driver could not give are not written over its record.
    if (settingsLoaded && job.driver) {
        readForm();
        job.driver->SaveGalvoRotarySettings(settings);
    }
    if (job.device)
        job.device->Settings.insert(QStringLiteral("rotaryJogIncrement"),
                                    ui->sbJogDist->value() / units().distanceFactor);
}

void RotaryRunner_Galvo::on_RotaryRunner_Galvo_finished(int)
{
    saveSettings();
}

SliceMotor RotaryRunner_Galvo::motor(int startSteps) const
{
    return SliceMotor::rotary(settings, startSteps);
}

float RotaryRunner_Galvo::circumference() const
{
    return rotaryRunnerPi * settings.diameter;
}

bool RotaryRunner_Galvo::refuseUnusableRecord()
{
    if (motor(0).isUsable())
        return false;
    ui->lblStatus->setText(tr("The rotary cannot turn: its diameter must be above 0 and its steps per revolution "
                              "at least 1 (Setup)"));
    return true;
}

void RotaryRunner_Galvo::updateSplitStatus()
{
    if (refuseUnusableRecord())
        return;
    const float step = motor(0).stepTravel();
    if (!(step > settings.splitSize)) {
        ui->lblStatus->clear();
        return;
    }
    const DisplayUnits& u = units();
    ui->lblStatus->setText(tr("Smallest possible split size is %1 %2")
                               .arg(double(step * u.distanceFactor), 0, 'f', rotaryShownDecimals(u))
                               .arg(u.unitAbbrev));
}

void RotaryRunner_Galvo::showPosition()
{
    const DisplayUnits& u = units();
    ui->lblPosition->setText(
        tr("Pos: %0%1").arg(double(positionMm * u.distanceFactor), 0, 'f', rotaryShownDecimals(u)).arg(u.unitAbbrev));
}

void RotaryRunner_Galvo::moveAxis(int steps, bool relative)
{
    if (!job.driver)
        return;
    job.driver->LoadRotaryDriveSettings();
    // The result is not looked at: the position shown is the one asked for.
    job.driver->MoveMotor(settings.motor, settings.minSpeed, settings.maxSpeed, settings.accelTimeMs, steps, relative);
}

void RotaryRunner_Galvo::jogTo(float position)
{
    readForm();
    if (refuseUnusableRecord())
        return;
    positionMm = position;
    // An absolute move; the direction switch is the run's, not the jog's.
    zeroSteps = int(std::lround(positionMm / circumference() * settings.stepsPerUnit));
    moveAxis(zeroSteps, false);
    showPosition();
}

void RotaryRunner_Galvo::on_pbJogPos_clicked()
{
    jogTo(positionMm + float(ui->sbJogDist->value()) / units().distanceFactor);
}

void RotaryRunner_Galvo::on_pbJogNeg_clicked()
{
    jogTo(positionMm - float(ui->sbJogDist->value()) / units().distanceFactor);
}

void RotaryRunner_Galvo::on_pbJogZero_clicked()
{
    positionMm = 0.0f;
    zeroSteps = 0;
    moveAxis(0, false);
    showPosition();
}

void RotaryRunner_Galvo::on_pbSetZero_clicked()
{
    positionMm = 0.0f;
    zeroSteps = 0;
    // A relative move by nothing makes the axis's present position its zero.
    moveAxis(0, true);
    showPosition();
}

void RotaryRunner_Galvo::on_cbRunWholeShapes_stateChanged(int state)
{
    ui->sbMaxShapeSize->setEnabled(state != Qt::Unchecked);
}

void RotaryRunner_Galvo::on_sbSplitSize_valueChanged(double value)
{
    settings.splitSize = float(value) / units().distanceFactor;
    updateSplitStatus();
}

void RotaryRunner_Galvo::on_sbObjDiameter_valueChanged(double value)
{
    (settings.isChuck ? settings.diameter : settings.objDiameter) = float(value) / units().distanceFactor;
    updateSplitStatus();
}

QString RotaryRunner_Galvo::sanityText() const
{
    const SliceMotor turn = motor(0);
    const float width = std::max(turn.isUsable() ? turn.stepTravel() : 0.0f, settings.splitSize);
    QString text;
    if (!job.builder)
        return text;
    for (const CutSetting* layer : job.builder->layerCopies) {
        if (!isRotaryFillOrImage(*layer))
            continue;
        const SubLayer& main = layer->ConstParams();
        const QString name = layer->name;
        const int sub = layer->subLayerIndex;
        if (settings.splitByShape && main.scanOpt != ScanOptimisation::Individual)
            text += tr("Layer %0 sub %1 is not set to fill shapes individually,\n    but your rotary is set to run "
                       "whole shapes.\n\n")
                        .arg(name)
                        .arg(sub);
        if (width > rotaryNarrowSliceMm)
            continue;
        if (settings.axis == 0 && (main.angle == 0.0f || main.angle == 180.0f))
            text += tr("Layer %0 sub %1 is scanning horizontally, along the direction\n   of rotation - it would "
                       "work better to use a scan angle of 90 or 270\n\n")
                        .arg(name)
                        .arg(sub);
        if (settings.axis == 1 && (main.angle == 90.0f || main.angle == 270.0f))
            text += tr("Layer %0 sub %1 is scanning vertically, along the direction\n   of rotation - it would work "
                       "better to use a scan angle of 0 or 180\n\n")
                        .arg(name)
                        .arg(sub);
    }
    return text;
}

void RotaryRunner_Galvo::on_pbSanityCheck_clicked()
{
    readForm();
    const QString text = sanityText();
    if (!text.isEmpty())
        showWarningMessage(tr("Possible issues found"), text, false, false, this);
}

bool RotaryRunner_Galvo::rebuildJob()
{
    if (!job.builder)
        return false;
    const VariableTextOutput output(road.appContext().document());
    CutBuilder& cuts = *job.builder;
    cuts.clear();
    cuts.build(job.shapes, cuts.jobOrigin, job.driver, job.transform);
    return !cuts.canceled;
}

void RotaryRunner_Galvo::on_pbStart_clicked()
{
    if (!job.driver || !job.builder)
        return;
    if (job.driver->IsDoorOpen()) {
        showCriticalMessage(tr("Cannot start with door open"),
                            tr("Please close door / check the door switch and try again"), false, false, this);
        return;
    }
    readForm();
    if (refuseUnusableRecord())
        return;
    ui->pbStart->setEnabled(false);
    if (!jobBuilt) {
        if (!rebuildJob()) {
            ui->pbStart->setEnabled(true);
            return;
        }
        jobBuilt = true;
    }
    appStartupRecord().multiPartRun.store(true);
    saveSettings();
    startRun();
}

void RotaryRunner_Galvo::startRun()
{
    const Point2 workArea = job.device ? Point2(job.device->Width, job.device->Height) : job.builder->workArea;
    releaseMarkSlices(slices);
    slices = MarkSlicePlanner::plan(job.builder->output, settings, workArea, motor(zeroSteps));
    sliceCount = int(slices.size());
    sliceIndex = 0;
    currentSteps = zeroSteps;
    stopPressed = false;
    stopRequested = false;
    pauseRequested = false;
    endStatus.clear();
    if (slices.isEmpty()) {
        // Nothing falls in any slice: the run ends before anything is sent.
        appStartupRecord().multiPartRun.store(false);
        ui->pbStart->setEnabled(true);
        ui->lblStatus->setText(tr("Nothing to mark: the job has no paths"));
        return;
    }
    runTimerId = startTimer(0, Qt::CoarseTimer);
    state = RunState::Begin;
    ui->buttonBox->button(QDialogButtonBox::Close)->setEnabled(false);
}

void RotaryRunner_Galvo::on_pbPause_clicked()
{
    if (state == RunState::Finish)
        return;
    if (!paused) {
        pauseRequested = true;
        return;
    }
    if (job.driver->IsDoorOpen()) {
        showCriticalMessage(tr("Cannot start with door open"),
                            tr("Please close door / check the door switch and try again"), false, false, this);
        return;
    }
    if (job.driver->IsPaused()) {
        if (!job.driver->Resume())
            return;
        restartClock();
        constexpr int settleMs = 250;
        constexpr int settleStepMs = 10;
        for (int waited = 0; waited < settleMs && job.driver->IsPaused(); waited += settleStepMs)
            QThread::msleep(settleStepMs);
    } else {
        restartClock();
    }
    paused = false;
    ui->pbPause->setText(tr("Pause"));
}

void RotaryRunner_Galvo::on_pbStop_clicked()
{
    stopPressed = true;
    if (!paused) {
        stopRequested = true;
        return;
    }
    if (job.driver->Stop())
        state = RunState::Finish;
    else
        stopRequested = true;
    paused = false;
    ui->pbPause->setText(tr("Pause"));
}

void RotaryRunner_Galvo::done(int result)
{
    // The slices mark on without the runner: closing must wait for the run's end.
    if (isRunning())
        return;
    QDialog::done(result);
}

void RotaryRunner_Galvo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == runTimerId)
        runStep();
    else if (event->timerId() == triggerTimerId)
        pollTriggers();
    else
        QDialog::timerEvent(event);
}

void RotaryRunner_Galvo::pollTriggers()
{
    Protocol* driver = job.driver;
    if (!driver)
        return;
    // The first input that fired decides; a disabled button lets it pass.
    if (driver->IsExternalStopTriggered()) {
        if (ui->pbStop->isEnabled())
            QTimer::singleShot(0, this, &RotaryRunner_Galvo::on_pbStop_clicked);
    } else if (!driver->IsExternalFrameTriggered() && driver->IsExternalStartTriggered()) {
        // A frame input takes the tick as pbFrame's, which stays disabled.
        if (ui->pbStart->isEnabled())
            QTimer::singleShot(0, this, &RotaryRunner_Galvo::on_pbStart_clicked);
    }
}
