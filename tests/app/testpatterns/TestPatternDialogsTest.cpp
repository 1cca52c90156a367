// The focus and interval test dialogs: what their first show takes from the
// driver and the device record, what OK stores (read back by jq), and the
// window's commands that open them.
#include "app/PreferencesFixture.h"
#include "app/job/JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"
#include "app/window/ScriptedWindowDriver.h"

#include "DebianTool.h"
#include "Screenshots.h"

#include "files/AutosaveKeeper.h"
#include "testpatterns/FocusTest.h"
#include "testpatterns/IntervalTest.h"

#include "base/DisplayUnits.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// A driver outside the G-code family, or one of it under a model's name.
class NamedDriver : public ScriptedWindowDriver
{
public:
    QString name = QStringLiteral("Scripted");
    QString GetDeviceName() override { return name; }
    QString GetFileTypeName() override { return QStringLiteral("Scripted Job"); }
};

template <class W>
W* dialogChild(QWidget& dialog, const char* name)
{
    return dialog.findChild<W*>(QLatin1String(name));
}

} // namespace

class TestPatternDialogs : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        device.Settings.insert("EnableZ", true);
        gcode.console = true;
        dsp.console = false;
    }

    // A key of the device record as jq reads the record's JSON.
    QString jq(const QString& key)
    {
        if (!debianToolMissing("jq").isEmpty())
            return QStringLiteral("jq missing");
        QJsonObject json;
        device.WriteJson(json, false, connectionKindNames());
        QTemporaryDir dir;
        QFile file(dir.filePath("device.json"));
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("not written");
        file.write(QJsonDocument(json).toJson());
        file.close();
        const DebianToolRun run = runDebianTool("jq", {"-r", ".. | objects | .\"" + key + "\" // empty", file.fileName()});
        return QString::fromUtf8(run.output).trimmed();
    }

    UserDevice device;
    NamedDriver gcode;
    NamedDriver dsp;
};

TEST_F(TestPatternDialogs, FocusTestWithoutZAxisWarnsAndClosesItself)
{
    struct Case {
        const char* name;
        UserDevice* device;
    };
    UserDevice noZ;
    noZ.Settings.insert("EnableZ", false);
    for (const Case& c : {Case{"no device", nullptr}, Case{"EnableZ off", &noZ}}) {
        FocusTest dialog({}, &gcode, c.device, nullptr);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << c.name;
        ASSERT_EQ(boxes.seen().size(), 1) << c.name;
        EXPECT_EQ(boxes.seen()[0].title, "Z axis is not enabled");
        EXPECT_EQ(boxes.seen()[0].text,
                  "For the focus test to work, Z axis must be enabled in Laser Tools > Device Settings.");
    }
}

TEST_F(TestPatternDialogs, FocusPreviewWithoutADeviceSaysNoDeviceSelected)
{
    FocusTest dialog({}, nullptr, nullptr, nullptr);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return), MessageBoxDriver::key(Qt::Key_Return)});
    dialog.show();
    QTest::mouseClick(dialogChild<QPushButton>(dialog, "pbPreview"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[1].title, "No device selected");
    EXPECT_EQ(boxes.seen()[1].text, "In order to perform this operation, you need to set up and select a device.");
    EXPECT_TRUE(dialog.pattern().shapes().isEmpty()) << "nothing was built for the preview";
}

TEST_F(TestPatternDialogs, FocusOkInInchesStoresMillimetresAndCancelStoresNothing)
{
    controlUnits().setMode(2); // in, in/s
    {
        FocusTest dialog({}, &gcode, &device, nullptr);
        dialog.show();
        EXPECT_DOUBLE_EQ(dialogChild<QDoubleSpinBox>(dialog, "sbEnd")->value(),
                         dialogChild<QDoubleSpinBox>(dialog, "sbEnd")->valueFromText(
                             dialogChild<QDoubleSpinBox>(dialog, "sbEnd")->textFromValue(10.0 / 25.4)))
            << "the default 10 mm shown in inches";
        dialogChild<QDoubleSpinBox>(dialog, "sbStart")->setValue(0.5);
        dialogChild<QDoubleSpinBox>(dialog, "sbEnd")->setValue(1.0);
        dialogChild<QDoubleSpinBox>(dialog, "sbSpeed")->setValue(2.0);
        dialogChild<QDoubleSpinBox>(dialog, "sbMaxPower")->setValue(35.0);
        dialogChild<QSpinBox>(dialog, "sbSteps")->setValue(12);
        dialogChild<QCheckBox>(dialog, "cbHighPowerLaser")->setChecked(true);
        dialog.accept();
    }
    // The factors are single precision: millimetres to a few millionths.
    EXPECT_NEAR(jq("FocusTest_StartZ").toDouble(), 12.7, 1e-5);
    EXPECT_NEAR(jq("FocusTest_EndZ").toDouble(), 25.4, 1e-5);
    EXPECT_NEAR(jq("FocusTest_Speed").toDouble(), 50.8, 1e-5);
    EXPECT_EQ(jq("FocusTest_MaxPower"), "35");
    EXPECT_EQ(jq("FocusTest_Steps"), "12");
    EXPECT_EQ(jq("FocusTest_HPLaser"), "true");
    {
        FocusTest dialog({}, &gcode, &device, nullptr);
        dialog.show();
        EXPECT_DOUBLE_EQ(dialogChild<QDoubleSpinBox>(dialog, "sbStart")->value(), 0.5) << "read back in inches";
        dialogChild<QDoubleSpinBox>(dialog, "sbStart")->setValue(0.25);
        dialog.reject();
    }
    EXPECT_NEAR(jq("FocusTest_StartZ").toDouble(), 12.7, 1e-5) << "Cancel keeps the stored value";
}

TEST_F(TestPatternDialogs, HighPowerModeCapsTheStepsOutsideTheGCodeFamily)
{
    FocusTest dialog({}, &dsp, &device, nullptr);
    dialog.show();
    QSpinBox* steps = dialogChild<QSpinBox>(dialog, "sbSteps");
    EXPECT_EQ(steps->maximum(), 30);
    dialogChild<QCheckBox>(dialog, "cbHighPowerLaser")->setChecked(true);
    EXPECT_EQ(steps->maximum(), 15);
    dialogChild<QCheckBox>(dialog, "cbHighPowerLaser")->setChecked(false);
    EXPECT_EQ(steps->maximum(), 30);
    EXPECT_TRUE(dialogChild<QDoubleSpinBox>(dialog, "sbMinPower")->isVisibleTo(&dialog)) << "this driver has a minimum power";

    FocusTest gcodeDialog({}, &gcode, &device, nullptr);
    gcodeDialog.show();
    dialogChild<QCheckBox>(gcodeDialog, "cbHighPowerLaser")->setChecked(true);
    EXPECT_EQ(dialogChild<QSpinBox>(gcodeDialog, "sbSteps")->maximum(), 30) << "no cap on G-code drivers";

    device.Settings.insert("FocusTest_HPLaser", true);
    FocusTest stored({}, &dsp, &device, nullptr);
    stored.show();
    EXPECT_TRUE(dialogChild<QCheckBox>(stored, "cbHighPowerLaser")->isChecked());
    EXPECT_EQ(dialogChild<QSpinBox>(stored, "sbSteps")->maximum(), 15) << "a stored high-power mode caps at once";
}

TEST_F(TestPatternDialogs, GCodeDriversHideTheMinimumPowerAndTwoModelsReachBelowZero)
{
    struct Case {
        QString model;
        double lowest, highest;
    };
    for (const Case& c : {Case{"GRBL", 0.0, 100.0}, Case{"Vexlar 2 / Core", -15.0, 50.0},
                          Case{"Vexlar Pro", -15.0, 50.0}}) {
        gcode.name = c.model;
        FocusTest dialog({}, &gcode, &device, nullptr);
        dialog.show();
        EXPECT_FALSE(dialogChild<QDoubleSpinBox>(dialog, "sbMinPower")->isVisibleTo(&dialog)) << c.model.toStdString();
        EXPECT_FALSE(dialogChild<QLabel>(dialog, "lblMinPower")->isVisibleTo(&dialog));
        for (const char* box : {"sbStart", "sbEnd"}) {
            EXPECT_DOUBLE_EQ(dialogChild<QDoubleSpinBox>(dialog, box)->minimum(), c.lowest) << c.model.toStdString();
            EXPECT_DOUBLE_EQ(dialogChild<QDoubleSpinBox>(dialog, box)->maximum(), c.highest) << c.model.toStdString();
        }
    }
}

TEST_F(TestPatternDialogs, SaveIsTitledWithTheFileTypeAndHiddenInSimpleMode)
{
    for (const bool simple : {false, true}) {
        prefs->SimpleMode = simple;
        FocusTest dialog({}, &dsp, &device, nullptr);
        dialog.show();
        QPushButton* save = dialogChild<QPushButton>(dialog, "pbSave");
        EXPECT_EQ(save->text(), "Save Scripted Job");
        EXPECT_EQ(save->isVisibleTo(&dialog), !simple) << "simple mode " << simple;
    }
    FocusTest noDriver({}, nullptr, &device, nullptr);
    noDriver.show();
    EXPECT_EQ(dialogChild<QPushButton>(noDriver, "pbSave")->text(), "Save") << "the form's caption without a driver";
}

TEST_F(TestPatternDialogs, IntervalOkInInchesStoresTheShownValueInMillimetres)
{
    controlUnits().setMode(2);
    {
        IntervalTest dialog({}, &device, nullptr);
        dialog.show();
        QDoubleSpinBox* minimum = dialogChild<QDoubleSpinBox>(dialog, "sbMinInterval");
        EXPECT_EQ(minimum->decimals(), 4);
        EXPECT_DOUBLE_EQ(minimum->value(), 0.0028) << "0.07 mm in inches, to the box's decimals";
        EXPECT_EQ(dialogChild<QLabel>(dialog, "lblSpacingUnitMin")->text(), controlUnits().unitAbbrev);
        EXPECT_EQ(dialogChild<QLabel>(dialog, "lblSpeedUnit")->text(), controlUnits().speedUnit);
        dialog.accept();
    }
    EXPECT_NEAR(jq("IntervalTest_MinInterval").toDouble(), 0.0028 * 25.4, 1e-9);
    EXPECT_NEAR(jq("IntervalTest_Speed").toDouble(), 70.0, 0.05);
    EXPECT_EQ(jq("IntervalTest_Steps"), "10");
    EXPECT_EQ(jq("IntervalTest_Power"), "20");
    {
        IntervalTest dialog({}, &device, nullptr);
        dialog.show();
        dialogChild<QSpinBox>(dialog, "sbSteps")->setValue(20);
        dialog.reject();
    }
    EXPECT_EQ(jq("IntervalTest_Steps"), "10") << "Cancel keeps the stored value";
    IntervalTest noDevice({}, nullptr, nullptr);
    noDevice.show();
    noDevice.accept(); // stores nothing, and does not crash
}

TEST_F(TestPatternDialogs, ScreenshotsOfBothDialogs)
{
    FocusTest focus({}, &gcode, &device, nullptr);
    focus.show();
    EXPECT_TRUE(saveScreenshot(focus, "FocusTest"));
    IntervalTest interval({}, &device, nullptr);
    interval.show();
    EXPECT_TRUE(saveScreenshot(interval, "IntervalTest"));
}

class TestPatternCommands : public JobWindowFixture
{
};

TEST_F(TestPatternCommands, IntervalTestPausesTheAutosaveTimerWhileOpen)
{
    connectGrbl();
    prefs->AutoSaveSeconds = 120;
    AutosaveKeeper* autosave = window->autosave();
    ASSERT_TRUE(autosave);
    autosave->start();
    ASSERT_TRUE(autosave->isRunning());
    bool runningWhileOpen = true;
    ModalDialogDriver steps({ModalDialogDriver::on<IntervalTest>("the interval test", [&](IntervalTest& dialog) {
        runningWhileOpen = autosave->isRunning();
        dialog.reject();
    })});
    form().actionInterval_Test->trigger();
    EXPECT_TRUE(steps.finished()) << steps.pending().toStdString();
    EXPECT_FALSE(runningWhileOpen);
    EXPECT_TRUE(autosave->isRunning()) << "running again afterwards";
}

TEST_F(TestPatternCommands, FocusTestOpensOverTheWindowOnlyWithADevice)
{
    form().actionFocus_Test->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no device: nothing opens";
    record.Settings.insert("EnableZ", true);
    connectGrbl();
    QString title;
    ModalDialogDriver steps({ModalDialogDriver::on<FocusTest>("the focus test", [&](FocusTest& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    })});
    form().actionFocus_Test->trigger();
    EXPECT_TRUE(steps.finished()) << steps.pending().toStdString();
    EXPECT_EQ(title, "Focus Test");
}
