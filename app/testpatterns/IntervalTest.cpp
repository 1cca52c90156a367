#include "testpatterns/IntervalTest.h"

#include "ui_IntervalTest.h"

#include "job/ClickModifiers.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/DeviceSettingReads.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"

namespace {

const QString minIntervalKey = QStringLiteral("IntervalTest_MinInterval");
const QString maxIntervalKey = QStringLiteral("IntervalTest_MaxInterval");
const QString intervalSpeedKey = QStringLiteral("IntervalTest_Speed");
const QString intervalPowerKey = QStringLiteral("IntervalTest_Power");
const QString intervalStepsKey = QStringLiteral("IntervalTest_Steps");
const QString intervalSizeKey = QStringLiteral("IntervalTest_Size");

} // namespace

IntervalTest::IntervalTest(const TestPatternRoad& road, UserDevice* device, QWidget* parent)
    : QDialog(parent), form(new Ui::IntervalTest), jobs(road), sessions(jobs), device(device),
      frameClick(new ClickModifiers(this))
{
    form->setupUi(this);
    const DisplayUnits& units = sessions.machine().controlUnits();
    setupSpeedSpinBox(units, form->sbSpeed, 1.0, 1000.0, 10.0, 1);
    setupDistanceSpinBox(units, form->sbSize, 1.0, 25.4, 1.0, 0);
    for (QDoubleSpinBox* box : {form->sbMinInterval, form->sbMaxInterval})
        setupDistanceSpinBox(units, box, 0.01, 2.0, 0.01, 2);
    for (QLabel* label : {form->lblSpacingUnitMin, form->lblSpacingUnitMax, form->lblSizeUnit})
        label->setText(units.unitAbbrev);
    form->lblSpeedUnit->setText(units.speedUnit);
    frameClick->watch(form->pbFrame);
}

IntervalTest::~IntervalTest()
{
    generated.clearShapes();
    delete form;
}

void IntervalTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    setUpFromDevice();
}

void IntervalTest::setUpFromDevice()
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    const QJsonObject settings = device ? device->Settings : QJsonObject();
    form->sbSpeed->setValue(readSettingFloat(settings, intervalSpeedKey, 70.0f) * units.speedFactor);
    form->sbPower->setValue(readSettingFloat(settings, intervalPowerKey, 20.0f));
    form->sbSteps->setValue(readSettingInt(settings, intervalStepsKey, 10));
    form->sbMinInterval->setValue(readSettingFloat(settings, minIntervalKey, 0.07f) * units.distanceFactor);
    form->sbMaxInterval->setValue(readSettingFloat(settings, maxIntervalKey, 0.15f) * units.distanceFactor);
    form->sbSize->setValue(readSettingFloat(settings, intervalSizeKey, 15.0f) * units.distanceFactor);
}

IntervalTestInput IntervalTest::input() const
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    IntervalTestInput in;
    in.steps = form->sbSteps->value();
    in.minInterval = float(form->sbMinInterval->value()) / units.distanceFactor;
    in.maxInterval = float(form->sbMaxInterval->value()) / units.distanceFactor;
    in.size = float(form->sbSize->value()) / units.distanceFactor;
    in.speed = float(form->sbSpeed->value()) / units.speedFactor;
    in.power = float(form->sbPower->value());
    in.dither = form->rbDither->isChecked();
    in.metricLabels = units.isMetric();
    in.distanceFactor = units.distanceFactor;
    in.workArea = sessions.project().workspace().activeSize;
    in.labelFamily = font().family();
    return in;
}

Rect2 IntervalTest::buildIntervalTest()
{
    return generated.buildIntervalTest(input());
}

void IntervalTest::runTestJob(JobType type)
{
    const Rect2 bounds = buildIntervalTest();
    if (jobs.road)
        ::runTestJob(*jobs.road, generated.shapes(), bounds, type, CutSelectedBox::Untouched, this);
}

void IntervalTest::on_pbPreview_clicked()
{
    runTestJob(JobRoad::Preview);
}

void IntervalTest::on_pbFrame_clicked()
{
    const Qt::KeyboardModifiers modifiers = frameClick->take();
    const Rect2 bounds = buildIntervalTest();
    if (jobs.frame)
        jobs.frame->prepareFrameJob(bounds, bounds, modifiers);
}

void IntervalTest::on_pbStart_clicked()
{
    runTestJob(JobRoad::Run);
}

void IntervalTest::on_pbSave_clicked()
{
    runTestJob(JobRoad::Save);
}

void IntervalTest::on_pbSend_clicked()
{
    runTestJob(JobRoad::Send);
}

void IntervalTest::on_IntervalTest_accepted()
{
    if (!device)
        return;
    const DisplayUnits& units = sessions.machine().controlUnits();
    QJsonObject& settings = device->Settings;
    settings.insert(minIntervalKey, form->sbMinInterval->value() / units.distanceFactor);
    settings.insert(maxIntervalKey, form->sbMaxInterval->value() / units.distanceFactor);
    settings.insert(intervalSizeKey, form->sbSize->value() / units.distanceFactor);
    settings.insert(intervalSpeedKey, form->sbSpeed->value() / units.speedFactor);
    settings.insert(intervalPowerKey, form->sbPower->value());
    settings.insert(intervalStepsKey, form->sbSteps->value());
    emit sessions.machine().deviceChanged(); // the window stores the device records
}
