#include "runtools/RepeatMarking_Galvo.h"
#include "ui_RepeatMarking_Galvo.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "messages/NoLaserNotice.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "job/RepeatMarkAxis.h"
#include "laser/framework/Protocol.h"

#include <QCloseEvent>
#include <QThread>
#include <QTimer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int repeatPollMs = 50;
constexpr int repeatMotorReadMs = 500;
constexpr int repeatResumeSettleMs = 250;
constexpr int repeatResumePollMs = 10;
constexpr double repeatFullTurn = 360.0;

} // namespace

RepeatMarking_Galvo::RepeatMarking_Galvo(AppContext& context, Protocol* driver, UserDevice* device, JobRoad* road,
                                         JobFrame* frame, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RepeatMarking_Galvo>()), context(context), driver(driver), device(device), road(road),
      frame(frame)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Without the window's job road there is nothing to mark or frame.
    ui->pbStart->setEnabled(road != nullptr);
    ui->pbFrame->setEnabled(frame != nullptr);
    const Preferences* prefs = context.preferences();
    if (prefs && prefs->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
}

RepeatMarking_Galvo::~RepeatMarking_Galvo()
{
    if (isRunning()) {
        if (driver && driver->IsBusy())
            driver->Stop();
        appStartupRecord().multiPartRun.store(false);
    }
}

void RepeatMarking_Galvo::reject()
{
    if (isRunning())
        return; // Stop ends the series first
    QDialog::reject();
}

void RepeatMarking_Galvo::closeEvent(QCloseEvent* event)
{
    if (isRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void RepeatMarking_Galvo::readDeviceKeys()
{
    if (!device)
        return;
    const QJsonObject& keys = device->Settings;
    readJsonInt(keys, "RepeatMark_Motor"_L1, motorIndex);
    readJsonInt(keys, "RepeatMark_Count"_L1, count);
    readJsonFloat(keys, "RepeatMark_Increment"_L1, increment);
    readJsonInt(keys, "RepeatMark_Delay"_L1, pauseAfterMove);
    readJsonBool(keys, "RepeatMark_Return"_L1, returnFlag);
    float jog = 5.0f;
    readJsonFloat(keys, "repeatJogIncrement"_L1, jog);
    ui->sbJogDist->setValue(double(jog));
}

void RepeatMarking_Galvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce)
        return;
    readDeviceKeys();
    loadAxis();
    shownOnce = true;
    pollTimerId = startTimer(repeatPollMs, Qt::CoarseTimer);
}

void RepeatMarking_Galvo::loadAxis()
{
    if (driver)
        driver->LoadExternalAxisSettings(axis, motorIndex);
    ui->sbRepCount->setValue(count);
    ui->sbIncrement->setValue(double(increment));
    ui->sbPauseAfterMove->setValue(pauseAfterMove);
    const QString unit = axis.isRotary ? tr("deg", "degrees, abbreviation") : QStringLiteral("mm");
    ui->sbJogDist->setSuffix(unit);
    ui->sbIncrement->setSuffix(unit);
    int steps = 0;
    if (!driver || !driver->ReadMotorPosition(axis.motor, repeatMotorReadMs, &steps))
        steps = 0;
    zeroReference = commanded = steps;
    position = RepeatMarkAxis(axis).positionOf(steps);
    showPosition(position);
    ui->pbCalc->setEnabled(axis.isRotary);
}

void RepeatMarking_Galvo::readControls()
{
    count = ui->sbRepCount->value();
    increment = float(ui->sbIncrement->value());
    pauseAfterMove = ui->sbPauseAfterMove->value();
}

void RepeatMarking_Galvo::showPosition(double at)
{
    ui->lblPosition->setText(RepeatMarkAxis(axis).positionText(at, context.machine().controlUnits()));
}

bool RepeatMarking_Galvo::axisUsable()
{
    if (RepeatMarkAxis(axis).isUsable())
        return true;
    ui->lblStatus->setText(axis.isRotary ? tr("The rotary axis has less than one motor step per revolution")
                                         : tr("The linear axis has no motor steps per millimeter"));
    return false;
}

// A relative move by nothing would make the present position the
// controller's zero, so none is sent.
bool RepeatMarking_Galvo::move(int steps, int topSpeed)
{
    return steps == 0 || driver->MoveMotor(axis.motor, axis.minSpeed, topSpeed, axis.accelTimeMs, steps, true);
}

void RepeatMarking_Galvo::doorMessage()
{
    showCriticalMessage(tr("Cannot start with door open"), tr("Please close door / check the door switch and try again"),
                        false, false, this);
}

void RepeatMarking_Galvo::on_pbStart_clicked()
{
    // The Start gate once for the series: its runs are one job.
    if (!driver || isRunning() || !road || !road->checkStart(this) || !driver->IsConnected())
        return;
    if (driver->IsDoorOpen()) {
        doorMessage();
        return;
    }
    if (!axisUsable())
        return;
    readControls();
    ui->pbStart->setEnabled(false);
    stopRequested = pauseRequested = false;
    runTimerId = startTimer(0, Qt::CoarseTimer);
    runState = RunState::Begin;
    if (QPushButton* close = ui->buttonBox->button(QDialogButtonBox::Close))
        close->setEnabled(false);
}

void RepeatMarking_Galvo::showPaused(bool on)
{
    paused = on;
    ui->pbPause->setText(on ? tr("Resume") : tr("Pause"));
}

void RepeatMarking_Galvo::on_pbPause_clicked()
{
    if (runState == RunState::Idle)
        return;
    if (!paused) {
        pauseRequested = true;
        return;
    }
    if (driver->IsDoorOpen()) {
        doorMessage();
        return;
    }
    if (driver->IsPaused()) {
        if (!driver->Resume())
            return;
        for (int waited = 0; waited < repeatResumeSettleMs && driver->IsPaused(); waited += repeatResumePollMs)
            QThread::msleep(repeatResumePollMs);
    }
    showPaused(false);
}

void RepeatMarking_Galvo::on_pbStop_clicked()
{
    if (!driver)
        return;
    if (paused) {
        if (driver->Stop())
            endRun();
        else
            stopRequested = true;
        showPaused(false);
    } else {
        stopRequested = true;
    }
}

void RepeatMarking_Galvo::on_pbFrame_clicked()
{
    if (!driver || !driver->IsGalvo() || !frame || isRunning() || noLaserConnected(driver, this))
        return;
    JobFrame::LiveFrameOptions options;
    options.showRepeatControls = false;
    // A start asked for in the framing dialog has been framed: the gate does not frame it again.
    if (frame->openAdvancedFrame(options).startRequested && road)
        road->framingBeforeStart.startFramed([this] {
            on_pbStart_clicked();
            return true;
        });
}

void RepeatMarking_Galvo::on_pbCalc_clicked()
{
    if (!axis.isRotary)
        return;
    readControls();
    const QWidget* focus = focusWidget();
    if (focus == ui->sbIncrement) {
        if (increment > 0.0f)
            ui->sbRepCount->setValue(int(std::lround(repeatFullTurn / double(increment))));
        return;
    }
    if (focus == ui->sbPauseAfterMove || focus == ui->sbJogDist || count < 1)
        return;
    increment = float(repeatFullTurn / double(count));
    ui->sbIncrement->setValue(double(increment));
}

void RepeatMarking_Galvo::jogAxis(double distance)
{
    if (!driver || isRunning() || noLaserConnected(driver, this) || !axisUsable())
        return;
    const RepeatMarkAxis motor(axis);
    const double next = motor.jogged(position, distance);
    if (move(motor.stepsBetween(position, next), axis.maxSpeed))
        position = next;
    showPosition(position);
}

void RepeatMarking_Galvo::on_pbJogPos_clicked()
{
    jogAxis(ui->sbJogDist->value());
}

void RepeatMarking_Galvo::on_pbJogNeg_clicked()
{
    jogAxis(-ui->sbJogDist->value());
}

void RepeatMarking_Galvo::on_pbJogZero_clicked()
{
    if (!driver || isRunning() || noLaserConnected(driver, this) || !axisUsable())
        return;
    if (move(RepeatMarkAxis(axis).stepsBetween(position, 0.0), axis.maxSpeed))
        position = 0.0;
    showPosition(position);
}

void RepeatMarking_Galvo::on_pbSetZero_clicked()
{
    if (!driver || isRunning() || noLaserConnected(driver, this))
        return;
    if (driver->MoveMotor(axis.motor, axis.minSpeed, axis.maxSpeed, axis.accelTimeMs, 0, true)) {
        zeroReference = commanded = 0;
        position = 0.0;
    }
    showPosition(position);
}

void RepeatMarking_Galvo::on_pbClearCount_clicked()
{
    ui->sbCompleted->setValue(0);
}

void RepeatMarking_Galvo::on_RepeatMarking_Galvo_finished(int)
{
    readControls();
    if (!device)
        return;
    QJsonObject& keys = device->Settings;
    writeJsonInt(keys, "RepeatMark_Motor"_L1, motorIndex);
    writeJsonInt(keys, "RepeatMark_Count"_L1, count);
    writeJsonFloat(keys, "RepeatMark_Increment"_L1, increment);
    writeJsonInt(keys, "RepeatMark_Delay"_L1, pauseAfterMove);
    writeJsonBool(keys, "RepeatMark_Return"_L1, returnFlag);
    writeJsonFloat(keys, "repeatJogIncrement"_L1, float(ui->sbJogDist->value()));
}

void RepeatMarking_Galvo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == runTimerId)
        stepRun();
    else if (event->timerId() == pollTimerId)
        pollInputs();
    else
        QDialog::timerEvent(event);
}

// A fired input is taken even when its button is disabled.
void RepeatMarking_Galvo::pollInputs()
{
    if (!driver)
        return;
    if (driver->IsExternalStopTriggered()) {
        if (ui->pbStop->isEnabled())
            QTimer::singleShot(0, this, &RepeatMarking_Galvo::on_pbStop_clicked);
    } else if (driver->IsExternalFrameTriggered()) {
        if (ui->pbFrame->isEnabled())
            QTimer::singleShot(0, this, &RepeatMarking_Galvo::on_pbFrame_clicked);
    } else if (driver->IsExternalStartTriggered()) {
        if (ui->pbStart->isEnabled())
            QTimer::singleShot(0, this, &RepeatMarking_Galvo::on_pbStart_clicked);
    }
}

// The dialog starts on the motor the series uses; a motor chosen there
// becomes the series' only when the dialog is accepted.
void RepeatMarking_Galvo::on_pbSetup_clicked()
{
    if (isRunning())
        return;
    ExternalAxisSetup_Galvo dialog(this);
    dialog.driver = driver;
    dialog.device = device;
    dialog.motorIndex = motorIndex;
    if (dialog.exec() != QDialog::Accepted)
        return;
    motorIndex = dialog.motorIndex;
    readControls();
    loadAxis();
}
