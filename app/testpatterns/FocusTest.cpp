#include "testpatterns/FocusTest.h"

#include "ui_FocusTest.h"

#include "job/ClickModifiers.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/Protocol.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include <QTimer>

namespace {

constexpr int stepsLimit = 30;
constexpr int highPowerStepsLimit = 15;

// The device keys and their defaults.
const QString startKey = QStringLiteral("FocusTest_StartZ");
const QString endKey = QStringLiteral("FocusTest_EndZ");
const QString speedKey = QStringLiteral("FocusTest_Speed");
const QString minPowerKey = QStringLiteral("FocusTest_MinPower");
const QString maxPowerKey = QStringLiteral("FocusTest_MaxPower");
const QString stepsKey = QStringLiteral("FocusTest_Steps");
const QString highPowerKey = QStringLiteral("FocusTest_HPLaser");

// The two models whose Z travels below the focus height as well.
bool widerZRange(Protocol& driver)
{
    const QString name = driver.GetDeviceName();
    return name == QLatin1String("Vexlar 2 / Core") || name == QLatin1String("Vexlar Pro");
}

} // namespace

FocusTest::FocusTest(const TestPatternRoad& road, Protocol* driver, UserDevice* device, QWidget* parent)
    : QDialog(parent), form(new Ui::FocusTest), jobs(road), sessions(jobs), driver(driver), device(device),
      frameClick(new ClickModifiers(this))
{
    form->setupUi(this);
    const DisplayUnits& units = sessions.machine().controlUnits();
    for (QDoubleSpinBox* box : {form->sbStart, form->sbEnd}) {
        setupDistanceSpinBox(units, box, 0.0, 100.0, 1.0, 2);
        box->setSuffix(QLatin1Char(' ') + units.unitAbbrev);
    }
    setupSpeedSpinBox(units, form->sbSpeed, 0.0, 500.0, 10.0, 2);
    form->sbSpeed->setSuffix(QLatin1Char(' ') + units.speedUnitShort);
    frameClick->watch(form->pbFrame);
}

FocusTest::~FocusTest()
{
    generated.clearShapes();
    delete form;
}

void FocusTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    setUpFromDevice();
}

void FocusTest::setUpFromDevice()
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    if (driver) {
        form->pbSave->setText(tr("Save %1", "Save <laser file format name>").arg(driver->GetFileTypeName()));
        if (driver->IsGCodeDevice()) {
            form->lblMinPower->hide();
            form->sbMinPower->hide();
            if (widerZRange(*driver))
                for (QDoubleSpinBox* box : {form->sbStart, form->sbEnd})
                    setupDistanceSpinBox(units, box, -15.0, 50.0, 1.0, 2);
        }
    }
    const Preferences* prefs = sessions.preferences();
    form->pbSave->setVisible(!(prefs && prefs->SimpleMode));
    const QJsonObject settings = device ? device->Settings : QJsonObject();
    form->sbStart->setValue(readSettingFloat(settings, startKey, 0.0f) * units.distanceFactor);
    form->sbEnd->setValue(readSettingFloat(settings, endKey, 10.0f) * units.distanceFactor);
    form->sbSpeed->setValue(readSettingFloat(settings, speedKey, 50.0f) * units.speedFactor);
    form->sbMinPower->setValue(readSettingFloat(settings, minPowerKey, 10.0f));
    form->sbMaxPower->setValue(readSettingFloat(settings, maxPowerKey, 20.0f));
    form->sbSteps->setValue(readSettingInt(settings, stepsKey, 20));
    const bool highPower = readSettingBool(settings, highPowerKey, false);
    {
        const QSignalBlocker quiet(form->cbHighPowerLaser);
        form->cbHighPowerLaser->setChecked(highPower);
    }
    limitSteps(highPower);
    if (!readSettingBool(settings, QStringLiteral("EnableZ"), false)) {
        showWarningMessage(tr("Z axis is not enabled"),
                           tr("For the focus test to work, Z axis must be enabled in Laser Tools > Device Settings."), false,
                           false, this);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void FocusTest::limitSteps(bool highPower)
{
    const bool streamsText = !driver || driver->IsGCodeDevice();
    form->sbSteps->setMaximum(highPower && !streamsText ? highPowerStepsLimit : stepsLimit);
}

void FocusTest::on_cbHighPowerLaser_stateChanged(int state)
{
    limitSteps(state == Qt::Checked);
}

FocusTestInput FocusTest::input() const
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    FocusTestInput in;
    in.startZ = float(form->sbStart->value()) / units.distanceFactor;
    in.endZ = float(form->sbEnd->value()) / units.distanceFactor;
    in.speed = float(form->sbSpeed->value()) / units.speedFactor;
    in.minPower = float(form->sbMinPower->value());
    in.maxPower = float(form->sbMaxPower->value());
    in.steps = form->sbSteps->value();
    in.highPower = form->cbHighPowerLaser->isChecked();
    in.metricLabels = units.isMetric();
    in.distanceFactor = units.distanceFactor;
    in.workArea = sessions.project().workspace().activeSize;
    in.mirrorX = deviceMirrorX();
    in.mirrorY = deviceMirrorY();
    in.fallbackFamily = font().family();
    return in;
}

Rect2 FocusTest::buildFocusTest()
{
    return generated.buildFocusTest(input());
}

void FocusTest::runTestJob(const Rect2& bounds, JobType type)
{
    if (jobs.road)
        ::runTestJob(*jobs.road, generated.shapes(), bounds, type, CutSelectedBox::Cleared, this);
}

void FocusTest::on_pbPreview_clicked()
{
    if (!device) {
        showWarningMessage(tr("No device selected"),
                           tr("In order to perform this operation, you need to set up and select a device."), false,
                           false, this);
        return;
    }
    runTestJob(buildFocusTest(), JobRoad::Preview);
}

void FocusTest::on_pbStart_clicked()
{
    runTestJob(buildFocusTest(), JobRoad::Run);
}

void FocusTest::on_pbSave_clicked()
{
    runTestJob(buildFocusTest(), JobRoad::Save);
}

void FocusTest::on_pbFrame_clicked()
{
    const Qt::KeyboardModifiers modifiers = frameClick->take();
    const Rect2 bounds = buildFocusTest();
    if (jobs.frame)
        jobs.frame->prepareFrameJob(bounds, bounds, modifiers);
}

void FocusTest::on_FocusTest_accepted()
{
    if (!device)
        return;
    const DisplayUnits& units = sessions.machine().controlUnits();
    QJsonObject& settings = device->Settings;
    settings.insert(startKey, form->sbStart->value() / units.distanceFactor);
    settings.insert(endKey, form->sbEnd->value() / units.distanceFactor);
    settings.insert(speedKey, form->sbSpeed->value() / units.speedFactor);
    settings.insert(minPowerKey, form->sbMinPower->value());
    settings.insert(maxPowerKey, form->sbMaxPower->value());
    settings.insert(stepsKey, form->sbSteps->value());
    settings.insert(highPowerKey, form->cbHighPowerLaser->isChecked());
    emit sessions.machine().deviceChanged(); // the window stores the device records
}
