#include "runtools/RotaryRunner_Galvo.h"
#include "ui_RotaryRunner_Galvo.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "document/VariableTextOutput.h"
#include "job/CutBuilder.h"
#include "job/FrameSlicePlanner.h"
#include "job/SliceMotor.h"
#include "laser/framework/Protocol.h"

#include <QDebug>
#include <QSignalBlocker>

namespace {

constexpr float rotaryDefaultJogMm = 5.0f;
constexpr float rotaryRunnerPi = 3.1415927f;
const char rotaryJogKey[] = "rotaryJogIncrement";

} // namespace

RotaryRunner_Galvo::RotaryRunner_Galvo(JobRoad& road, const MarkingRunJob& job, QWidget* parent, Clock clock)
    : MarkingRunner_Galvo(job, parent, std::move(clock)), road(road), ui(std::make_unique<Ui::RotaryRunner_Galvo>())
{
    ui->setupUi(this);
    attachForm(widgetsOf(*ui), {{0.01, 500, 1}, {0, 5, 0}, {0, 10000, 2.5}, {0.01, 500, 1}, {0, 600, 1}});
    const DisplayUnits& u = units();
    const QSignalBlocker quiet(ui->sbObjDiameter);
    setupDistanceSpinBox(u, ui->sbObjDiameter, 0, 20000, 5, 3);
    ui->sbObjDiameter->setSuffix(QLatin1Char(' ') + u.unitAbbrev);
    ui->sbObjDiameter->setValue(double(record.diameter * u.distanceFactor));
    const Preferences* prefs = road.appContext().preferences();
    if (!prefs || prefs->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
}

RotaryRunner_Galvo::~RotaryRunner_Galvo() = default;

const DisplayUnits& RotaryRunner_Galvo::units() const
{
    return road.appContext().machine().controlUnits();
}

SliceMotor RotaryRunner_Galvo::motor(int startSteps) const
{
    return SliceMotor::rotary(record, startSteps);
}

float RotaryRunner_Galvo::circumference() const
{
    return rotaryRunnerPi * record.diameter;
}

bool RotaryRunner_Galvo::readSettings(GalvoRotaryConfig& into)
{
    const bool read = driver && driver->LoadGalvoRotarySettings(into);
    if (!read)
        qDebug() << "Failed to retrieve rotary settings";
    return read;
}

void RotaryRunner_Galvo::writeSettings(const GalvoRotaryConfig& from)
{
    if (driver)
        driver->SaveGalvoRotarySettings(from);
}

double RotaryRunner_Galvo::positionOfSteps(int steps) const
{
    return motor(0).isUsable() ? double(steps) / double(record.stepsPerUnit) * double(circumference()) : 0.0;
}

int RotaryRunner_Galvo::stepsOfPosition(double position) const
{
    // An absolute move; the direction switch is the run's, not the jog's.
    return roundSteps(position / double(circumference()) * double(record.stepsPerUnit));
}

float RotaryRunner_Galvo::frameWidth() const
{
    return FrameSlicePlanner::rotaryFrameWidth(record.splitSize, record.diameter);
}

MarkingRunner_Galvo::SanityTexts RotaryRunner_Galvo::sanityTexts() const
{
    return {tr("Layer %0 sub %1 is not set to fill shapes individually,\n    but your rotary is set to run "
               "whole shapes.\n\n"),
            tr("Layer %0 sub %1 is scanning horizontally, along the direction\n   of rotation - it would "
               "work better to use a scan angle of 90 or 270\n\n"),
            tr("Layer %0 sub %1 is scanning vertically, along the direction\n   of rotation - it would work "
               "better to use a scan angle of 0 or 180\n\n"),
            5.0f}; // slices this narrow scan badly along the turn
}

QString RotaryRunner_Galvo::unusableText() const
{
    return tr("The rotary cannot turn: its diameter must be above 0 and its steps per revolution "
              "at least 1 (Setup)");
}

void RotaryRunner_Galvo::showMessage(MessageKind kind, const QString& title, const QString& text)
{
    if (kind == MessageKind::Refusal)
        showCriticalMessage(title, text, false, false, this);
    else
        showWarningMessage(title, text, false, false, this);
}

void RotaryRunner_Galvo::showEvent(QShowEvent* event)
{
    if (!jogLoaded && device) {
        const double jog = device->Settings.value(QLatin1String(rotaryJogKey)).toDouble(rotaryDefaultJogMm);
        ui->sbJogDist->setValue(jog * double(units().distanceFactor));
    }
    jogLoaded = true;
    MarkingRunner_Galvo::showEvent(event);
}

void RotaryRunner_Galvo::on_pbSetup_clicked()
{
    // The tool runs the rotary job itself: the set-up does not switch rotary mode.
    RotarySetupDialog_Galvo dialog(units(), this);
    dialog.device = device;
    dialog.driver = driver;
    dialog.hideEnableSwitch = true;
    dialog.exec();
    loadSettings();
}

void RotaryRunner_Galvo::showExtraBoxes()
{
    const QSignalBlocker quiet(ui->sbObjDiameter);
    ui->sbObjDiameter->setVisible(record.isChuck);
    ui->lblObjDiameter->setVisible(record.isChuck);
    if (record.isChuck)
        ui->sbObjDiameter->setValue(double(record.diameter * units().distanceFactor));
}

void RotaryRunner_Galvo::readExtraBoxes()
{
    if (record.isChuck)
        record.diameter = float(ui->sbObjDiameter->value()) / units().distanceFactor;
}

void RotaryRunner_Galvo::on_sbObjDiameter_valueChanged(double value)
{
    (record.isChuck ? record.diameter : record.objDiameter) = float(value) / units().distanceFactor;
    updateMinSplitStatus();
}

void RotaryRunner_Galvo::saveJogIncrement()
{
    if (device)
        device->Settings.insert(QLatin1String(rotaryJogKey), ui->sbJogDist->value() / units().distanceFactor);
}

void RotaryRunner_Galvo::on_RotaryRunner_Galvo_finished(int)
{
    saveOnFinish();
    saveJogIncrement();
}

bool RotaryRunner_Galvo::prepareStart()
{
    if (!jobBuilt) {
        if (!rebuildJob())
            return false;
        jobBuilt = true;
    }
    saveJogIncrement();
    return true;
}

bool RotaryRunner_Galvo::rebuildJob()
{
    const VariableTextOutput output(road.appContext().document());
    CutBuilder& cuts = *builder;
    cuts.clear();
    cuts.build(jobShapes, cuts.jobOrigin, driver, outputTransform);
    return !cuts.canceled;
}

void RotaryRunner_Galvo::runEnded(bool stopped)
{
    if (!stopped)
        keepOrDropBuiltJob();
    if (driver->IsGalvo())
        driver->SignalMarkDone();
}

void RotaryRunner_Galvo::keepOrDropBuiltJob()
{
    // The job road's end-of-job steps, as after a job of its own: the
    // serial numbers and the rotating fills move on.
    road.advanceAfterJob();
    // Variable text and rotating fills change from run to run.
    const ProjectDocument* document = road.appContext().document();
    jobBuilt = !(document && document->HasActiveVariableShapes()) && !hasAutoRotateLayers();
}
