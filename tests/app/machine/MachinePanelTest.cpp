// The machine panel on its own widgets and a FakeAppContext, over the
// scripted driver: what it asks of the window by signal, and the galvo
// trigger poll that runs on its own timer.
#include "machine/MachinePanel.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/window/ScriptedWindowDriver.h"

#include "move/Core_MachineControl.h"
#include "move/LaserStatus.h"
#include "window/DeviceNotices.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "shapes/path/PathShape.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MachinePanelTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        for (QAction* action : {&alignToTargets, &alignToTargetsNoScaling})
            action->setCheckable(true);
        MachinePanel::Widgets widgets;
        widgets.laserStatus = &laserStatus;
        widgets.start = &start;
        widgets.pause = &pause;
        widgets.focus = &focus;
        widgets.showLaserPosition = &showLaserPosition;
        widgets.rotary = &rotary;
        widgets.cylinderCorrection = &cylinderCorrection;
        widgets.cutSelected = &cutSelected;
        widgets.alignToTargets = &alignToTargets;
        widgets.alignToTargetsNoScaling = &alignToTargetsNoScaling;
        widgets.rotarySetup = &rotarySetup;
        widgets.cylinderProject = &cylinderProject;
        widgets.splitMarking = &splitMarking;
        widgets.printAndCut = &printAndCut;
        widgets.jogZUp = &jogZUp;
        widgets.jogZDown = &jogZDown;
        widgets.homeZ = &homeZ;
        widgets.machineSettings = &machineSettings;
        widgets.home = &home;
        widgets.homeLaser = &homeLaser;
        panel = std::make_unique<MachinePanel>(context, control, widgets, pauseTextShown, &window);
        panel->setStatusLabels(&statusMessage, &statusModes);
        panel->startPolling();
        setCurrentProtocol(&driver);
        appStartupRecord().device = &record;
        context.device = &record; // the context's current machine
    }
    void TearDown() override
    {
        panel.reset();
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        context.device = nullptr;
        PreferencesFixture::TearDown();
    }

    PathShape shape; // outlives the context's selection
    FakeAppContext context;
    // The program's machine, whose record the cases select, as the service reads it.
    MachineSession machineSession;
    Core_MachineControl control{machineSession, context.project()};
    QWidget window;
    LaserStatus laserStatus;
    QPushButton start, pause{QStringLiteral("Pause")}, focus, showLaserPosition, home;
    QCheckBox rotary, cylinderCorrection, cutSelected;
    QAction alignToTargets, alignToTargetsNoScaling, rotarySetup, cylinderProject, splitMarking, printAndCut,
        jogZUp, jogZDown, homeZ, machineSettings, homeLaser;
    QLabel statusMessage, statusModes;
    bool pauseTextShown = true;
    ScriptedWindowDriver driver;
    UserDevice record;
    std::unique_ptr<MachinePanel> panel;
};

} // namespace

// The panel's notices answer through the program's own host; when the user
// takes the firmware's travel, the panel asks the window for the device again.
TEST_F(MachinePanelTest, TakingTheFirmwareTravelAsksForTheDeviceAgain)
{
    EXPECT_NE(dynamic_cast<ProgramNoticeHost*>(&panel->notices()->host()), nullptr);
    struct TakeTheTravel : ProgramNoticeHost {
        void showWaitingWarning(const QString&, const QString&, const QStringList&,
                                std::function<void(int)> answered) override
        {
            answered(0); // "Update Device Settings"
        }
        std::optional<QSizeF> travel(const AppContext&) const override { return QSizeF(380.0, 280.0); }
    } host;
    panel->notices()->setHost(host);
    record.Width = 400.0f;
    record.Height = 300.0f;
    QSignalSpy reselect(panel.get(), &MachinePanel::reselectDeviceRequested);
    panel->notices()->ShowMachineSizeMismatch();
    EXPECT_EQ(reselect.count(), 1);
    EXPECT_FLOAT_EQ(record.Width, 380.0f);
    EXPECT_FLOAT_EQ(record.Height, 280.0f);
    panel->notices()->setHost(DeviceNotices::programHost());
}

// Home Laser (a shortcut) leaves a galvo alone, which has no home; the Home
// button homes whatever the machine.
TEST_F(MachinePanelTest, HomeLaserHomesEveryMachineButAGalvo)
{
    homeLaser.trigger();
    EXPECT_EQ(driver.homes, 1);
    driver.galvo = true;
    homeLaser.trigger();
    EXPECT_EQ(driver.homes, 1);
    home.click();
    EXPECT_EQ(driver.homes, 2);
}

// The Galvo Z tool bar: the jog hands the galvo driver the plain step (the
// driver scales it by the modifiers itself), Home Z homes axis 2.
TEST_F(MachinePanelTest, GalvoZToolBarJogsThePlainStepAndHomesZ)
{
    driver.galvo = true;
    control.setModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    jogZUp.trigger();
    ASSERT_EQ(driver.zJogs.size(), 1);
    EXPECT_FLOAT_EQ(driver.zJogs[0].z, -1.0f);
    homeZ.trigger();
    EXPECT_EQ(driver.homedAxes, QList<int>{2});
}

TEST_F(MachinePanelTest, TheRotarySwitchAsksForTheMirroredOriginAndOtherModesDropPrintAndCut)
{
    record.Settings.insert("mirrorRotaryOutput", true);
    QSignalSpy origin(panel.get(), &MachinePanel::originMarkerReset);
    QSignalSpy dropped(panel.get(), &MachinePanel::printAndCutDropped);
    alignToTargets.setChecked(true);
    rotary.setChecked(true);
    ASSERT_EQ(origin.count(), 1);
    EXPECT_TRUE(origin.at(0).at(0).toBool()) << "mirrored rotary output mirrors the job origin";
    EXPECT_FALSE(alignToTargets.isChecked()) << "print and cut goes off with rotary";
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_FALSE(dropped.at(0).at(0).toBool()) << "rotary sets its own origin marker";
    EXPECT_EQ(statusModes.text(), "Enabled Mode(s): Rotary");

    alignToTargetsNoScaling.setChecked(true);
    cylinderCorrection.setChecked(true);
    EXPECT_FALSE(driver.rotaryOn);
    EXPECT_FALSE(alignToTargetsNoScaling.isChecked());
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_TRUE(dropped.at(1).at(0).toBool()) << "the job origin no longer follows the targets";
    EXPECT_EQ(statusModes.text(), "Enabled Mode(s): Cylinder Correction");

    // Reading the modes back puts the box right without switching anything.
    driver.rotaryOn = true;
    driver.cylinderOn = false;
    panel->SetupSpecialModes();
    EXPECT_FALSE(cylinderCorrection.isChecked());
    EXPECT_TRUE(driver.rotaryOn);
    EXPECT_EQ(statusModes.text(), "Enabled Mode(s): Rotary");
}

TEST_F(MachinePanelTest, AGalvosStartInputIsPolledOnlyWhileItsDriverIsSelected)
{
    QSignalSpy starts(panel.get(), &MachinePanel::startJobRequested);
    driver.startInput = true;
    cutSelected.setChecked(true);
    context.shapes.list.add(&shape);

    driver.galvo = false;
    panel->startTriggerTimer();
    QTest::qWait(200);
    EXPECT_EQ(starts.count(), 0) << "a gantry has no trigger poll";

    driver.galvo = true;
    panel->startTriggerTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts.count() > 0; }, 2000));

    panel->deviceReleased();
    starts.clear();
    QTest::qWait(200);
    EXPECT_EQ(starts.count(), 0) << "the release stops the poll";

    // With nothing selected the trigger is refused in the status line.
    context.shapes.list.clear();
    panel->startTriggerTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statusMessage.text().isEmpty(); }, 2000));
    EXPECT_EQ(statusMessage.text(), "Start Marking triggered, but nothing selected.");
    EXPECT_EQ(starts.count(), 0);
    panel->deviceReleased();
}
