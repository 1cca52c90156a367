#include "runtools/MarkingRunner_Galvo.h"

#include "runtools/RotaryRunner_Frame.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "device/UserDevice.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "device/WorkspaceExtents.h"
#include "job/CutBuilder.h"
#include "job/FrameSlicePlanner.h"
#include "job/SliceMotor.h"
#include "base/SubnetSweep.h"
#include "laser/framework/Protocol.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int runnerMotorReadMs = 500;
constexpr int runnerBoxPrecision = 3;
constexpr float runnerDefaultJogMm = 5.0f;

int runnerUnitDecimals(const DisplayUnits& units)
{
    return units.isMetric() ? 3 : 5;
}

} // namespace

MarkingRunner_Galvo::MarkingRunner_Galvo(const MarkingRunJob& job, QWidget* parent, Clock runClock)
    : QDialog(parent), context(job.context), driver(job.driver), device(job.device), builder(job.builder), jobShapes(job.shapes),
      outputTransform(job.transform), clock(runClock ? std::move(runClock) : monotonicClock())
{
}

int MarkingRunner_Galvo::roundSteps(double steps)
{
    const double limit = double(std::numeric_limits<int>::max());
    return std::isfinite(steps) ? int(std::llround(std::clamp(steps, -limit, limit))) : 0;
}

void MarkingRunner_Galvo::attachForm(const Form& widgets, const Ranges& ranges)
{
    form = widgets;
    const DisplayUnits& u = units();
    const auto setUp = [&](QDoubleSpinBox* box, const BoxRange& r) {
        setupDistanceSpinBox(u, box, r.min, r.max, r.step, runnerBoxPrecision);
        box->setSuffix(QLatin1Char(' ') + u.unitAbbrev);
    };
    setUp(form.splitSize, ranges.splitSize);
    setUp(form.overlap, ranges.overlap);
    setUp(form.jogDist, ranges.jog);
    setUp(form.maxShapeSize, ranges.maxShapeSize);
    setUp(form.outputCenter, ranges.outputCenter);
    setDistance(form.jogDist, runnerDefaultJogMm);
}

float MarkingRunner_Galvo::distance(const QDoubleSpinBox* box) const
{
    return float(box->value()) / units().distanceFactor;
}

void MarkingRunner_Galvo::setDistance(QDoubleSpinBox* box, float mm) const
{
    box->setValue(double(mm * units().distanceFactor));
}

float MarkingRunner_Galvo::halfField() const
{
    if (!device)
        return 0.0f;
    return (record.axis == 0 ? device->Width : device->Height) / 2;
}

float MarkingRunner_Galvo::resolvedOutputCenter(float stored) const
{
    return stored == -1.0f ? halfField() : stored;
}

void MarkingRunner_Galvo::loadSettings()
{
    loaded = readSettings(record);
    showExtraBoxes();
    setDistance(form.splitSize, record.splitSize);
    setDistance(form.overlap, record.splitOverlap);
    setDistance(form.maxShapeSize, record.maxShapeSize);
    setDistance(form.outputCenter, resolvedOutputCenter(record.outputCenter));
    int steps = 0;
    if (!driver || !driver->ReadMotorPosition(record.motor, runnerMotorReadMs, &steps))
        steps = 0;
    axisSteps = steps;
    positionMm = positionOfSteps(steps);
    showPosition();
    form.runWholeShapes->setChecked(record.splitByShape);
    form.maxShapeSize->setEnabled(record.splitByShape);
    form.runByShapes->setChecked(!record.runWholeSlice);
    form.runBySlices->setChecked(record.runWholeSlice);
    updateMinSplitStatus();
}

void MarkingRunner_Galvo::readBoxes()
{
    record.splitSize = distance(form.splitSize);
    record.splitOverlap = distance(form.overlap);
    record.maxShapeSize = distance(form.maxShapeSize);
    record.outputCenter = distance(form.outputCenter);
    record.splitByShape = form.runWholeShapes->isChecked();
    record.runWholeSlice = form.runBySlices->isChecked();
    readExtraBoxes();
}

void MarkingRunner_Galvo::saveSettings()
{
    if (!loaded)
        return;
    readBoxes();
    writeSettings(record);
}

void MarkingRunner_Galvo::saveOnFinish()
{
    saveSettings();
}

void MarkingRunner_Galvo::updateMinSplitStatus()
{
    const SliceMotor m = motor(0);
    if (!m.isUsable()) {
        form.status->setText(unusableText());
        return;
    }
    const float smallest = m.stepTravel();
    if (smallest > record.splitSize) {
        const DisplayUnits& u = units();
        form.status->setText(tr("Smallest possible split size is %1 %2")
                                 .arg(double(smallest * u.distanceFactor), 0, 'f', runnerUnitDecimals(u))
                                 .arg(u.unitAbbrev));
    } else {
        form.status->clear();
    }
}

void MarkingRunner_Galvo::splitSizeChanged(double value)
{
    record.splitSize = float(value) / units().distanceFactor;
    updateMinSplitStatus();
}

void MarkingRunner_Galvo::wholeShapesChanged(int state)
{
    form.maxShapeSize->setEnabled(state == Qt::Checked);
}

void MarkingRunner_Galvo::showPosition()
{
    const DisplayUnits& u = units();
    form.position->setText(
        tr("Pos: %0%1").arg(positionMm * double(u.distanceFactor), 0, 'f', runnerUnitDecimals(u)).arg(u.unitAbbrev));
}

QString MarkingRunner_Galvo::unusableText() const
{
    return tr("The axis settings give no motor steps: set the axis up first");
}

bool MarkingRunner_Galvo::checkMotor()
{
    if (motor(axisSteps).isUsable())
        return true;
    form.status->setText(unusableText());
    return false;
}

void MarkingRunner_Galvo::moveTo(int steps, bool relative)
{
    if (reloadsDriveCurrents())
        driver->LoadRotaryDriveSettings();
    driver->MoveMotor(record.motor, record.minSpeed, record.maxSpeed, record.accelTimeMs, steps, relative);
}

void MarkingRunner_Galvo::jogBy(double sign)
{
    if (!driver || isRunning() || !checkMotor())
        return;
    positionMm += sign * double(distance(form.jogDist));
    axisSteps = stepsOfPosition(positionMm);
    moveTo(axisSteps, false);
    showPosition();
}

void MarkingRunner_Galvo::jogToZero()
{
    if (!driver || isRunning() || !checkMotor())
        return;
    positionMm = 0.0;
    axisSteps = 0;
    moveTo(0, false);
    showPosition();
}

void MarkingRunner_Galvo::setZeroHere()
{
    if (!driver || isRunning())
        return;
    positionMm = 0.0;
    axisSteps = 0;
    moveTo(0, true);
    showPosition();
}

void MarkingRunner_Galvo::sanityCheck()
{
    if (!builder)
        return;
    readBoxes();
    const SliceMotor m = motor(0);
    const float width = std::max(m.isUsable() ? m.stepTravel() : 0.0f, record.splitSize);
    const SanityTexts texts = sanityTexts();
    QString found;
    for (const CutSetting* layer : builder->layerCopies) {
        const SubLayer& main = layer->subLayers.first();
        if (main.type != CutType_Scan && main.type != CutType_Image)
            continue;
        const QString name = layer->name;
        const int sub = layer->subLayerIndex;
        if (record.splitByShape && main.scanOpt != ScanOptimisation::Individual)
            found += texts.notIndividual.arg(name).arg(sub);
        if (width > texts.angleCheckWidth)
            continue;
        if (record.axis == 0 && (main.angle == 0.0f || main.angle == 180.0f))
            found += texts.horizontal.arg(name).arg(sub);
        else if (record.axis == 1 && (main.angle == 90.0f || main.angle == 270.0f))
            found += texts.vertical.arg(name).arg(sub);
    }
    if (!found.isEmpty())
        showMessage(MessageKind::Findings, tr("Possible issues found"), found);
}

float MarkingRunner_Galvo::workspaceWidth() const
{
    return context ? float(context->project().workspace().activeSize.x) : 0.0f;
}

void MarkingRunner_Galvo::openFrameDialog(RotaryRunner_Frame& dialog) const
{
    dialog.setDriver(driver);
    dialog.setAxis(record.motor, record, reloadsDriveCurrents());
    dialog.setWorkspace(workspaceWidth(), context ? context->machine().controlUnits() : units());
}

void MarkingRunner_Galvo::frameSlices()
{
    if (!driver || !builder || isRunning())
        return;
    saveSettings();
    readBoxes();
    const Point2 field = device ? Point2(device->Width, device->Height) : Point2();
    const QList<FrameSlice> framePlan =
        FrameSlicePlanner::plan(builder->output, record, field, motor(axisSteps), frameWidth());
    if (framePlan.isEmpty()) {
        checkMotor();
        return;
    }
    RotaryRunner_Frame dialog(this);
    openFrameDialog(dialog);
    dialog.setSlices(framePlan);
    dialog.exec();
}

void MarkingRunner_Galvo::showCentre()
{
    if (!driver || isRunning())
        return;
    const float centre = distance(form.outputCenter);
    RotaryRunner_Frame dialog(this);
    openFrameDialog(dialog);
    dialog.setCenterMode(FrameSlicePlanner::centreLine(centre, record.axis, workspaceWidth()), centre, record.axis);
    dialog.exec();
    setDistance(form.outputCenter, dialog.centre());
}
