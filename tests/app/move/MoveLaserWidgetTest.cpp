#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"
#include "Screenshots.h"
#include "NextModalDialog.h"
#include "ScopedCurrent.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/transport/ConnectionKindNames.h"
#include "move/Core_MachineControl.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "move/StoredCoordinatesEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

class MovePanel : public ConnectedMachine
{
protected:
    void TearDown() override
    {
        dock.reset();
        control.reset();
        ConnectedMachine::TearDown();
    }

    // The dock as the main window builds it, wired and shown.
    void openPanel()
    {
        context.machineSession.setDeviceSource({});
        control = std::make_unique<Core_MachineControl>(context.machine(), context.project());
        dock = std::make_unique<MoveLaserDock>(context, control.get());
        panel()->setMarkerHook([this](float x, float y) { marker = {x, y}; });
        panel()->initControls();
        panel()->refreshFromToolSettings();
        dock->resize(420, 360);
        dock->show();
        QApplication::setActiveWindow(dock.get());
    }

    MoveLaserWidget* panel() const { return dock->panel(); }
    template <class T>
    T* child(const char* name) const
    {
        T* widget = panel()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // No line arrives within a short while.
    bool staysSilent()
    {
        QThread::msleep(150);
        return commands().isEmpty();
    }

    // The window's context, whose machine session lends the program's selected record.
    FakeAppContext context;
    std::unique_ptr<Core_MachineControl> control;
    std::unique_ptr<MoveLaserDock> dock;
    QPointF marker{-1, -1};
};


} // namespace

TEST_F(MovePanel, JogButtonsStepAndShiftTakesBigSteps)
{
    connectGrbl();
    openPanel();
    QTest::mouseClick(child<QPushButton>("pbJogXPos"), Qt::LeftButton);
    QList<QByteArray> lines = received(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("$J=G91G21  X10 Y0 F")) << lines[0].constData();

    fake.clearRecord();
    QTest::mouseClick(child<QPushButton>("pbJogXPos"), Qt::LeftButton, Qt::ShiftModifier);
    lines = received(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("$J=G91G21  X50 Y0 F")) << lines[0].constData();
}

TEST_F(MovePanel, ContinuousJogRunsWhileTheButtonIsHeld)
{
    connectGrbl();
    openPanel();
    QTest::mouseClick(child<QCheckBox>("cbJogContinuous"), Qt::LeftButton);
    ASSERT_TRUE(toolModel().settings().continuousJog());
    EXPECT_FALSE(child<QDoubleSpinBox>("sbJogDistance")->isEnabled());
    EXPECT_FALSE(child<QDoubleSpinBox>("sbJogZDistance")->isEnabled());

    QTest::mousePress(child<QPushButton>("pbJogXPos"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !commands().isEmpty(); }, kEventWaitMs));
    EXPECT_TRUE(commands()[0].startsWith("$J=G21 G90 X")) << commands()[0].constData();
    QTest::mouseRelease(child<QPushButton>("pbJogXPos"), Qt::LeftButton); // released, then clicked
    ASSERT_TRUE(fake.waitForRealtime(char(0x85), kEventWaitMs));
    QThread::msleep(150);
    const QList<QByteArray> lines = commands();
    EXPECT_EQ(lines.size(), 1) << "the click after the release moves nothing: " << joined(lines);
    EXPECT_EQ(fake.realtimeBytes().count(char(0x85)), 1);

    QTest::mouseClick(child<QCheckBox>("cbJogContinuous"), Qt::LeftButton);
    EXPECT_TRUE(child<QDoubleSpinBox>("sbJogDistance")->isEnabled());
}

// The machine-head model reaches every panel through the control base: a
// position shows on the axes it has and leaves the others as they were.
TEST_F(MovePanel, APositionGivenThroughTheControlBaseShowsOnlyItsAxes)
{
    openPanel();
    ControlWidgetBase& base = *panel();
    base.showPosition(ToolPosition(12.0f, -3.0f, 4.0f));
    ToolPosition onlyX;
    onlyX.set(ToolPosition::X, 40.0f);
    base.showPosition(onlyX);
    EXPECT_EQ(child<QLabel>("lblXPos")->text(), "X: 40.00");
    EXPECT_EQ(child<QLabel>("lblYPos")->text(), "Y: -3.00");
    EXPECT_EQ(child<QLabel>("lblZPos")->text(), "Z: 4.00");
}

TEST_F(MovePanel, GetPositionShowsMachineCoordinatesAndSavesThem)
{
    record.Settings.insert("UseMachineCoordinates", true);
    connectGrbl();
    reportPosition("<Idle|MPos:-120.000,-80.000,0.000|WCO:-400.000,-300.000,0.000|FS:0,0>");
    openPanel();

    QTest::mouseClick(child<QPushButton>("pbQueryPos"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("lblXPos")->text(), "X: -120");
    EXPECT_EQ(child<QLabel>("lblYPos")->text(), "Y: -80");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbXCoord")->value(), -120.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbYCoord")->value(), -80.0);
    EXPECT_EQ(marker, QPointF(-120, -80));
    panel()->tick();
    EXPECT_EQ(child<QLabel>("lblXPos")->text(), "X: -120.00");

    // Manage: Add New at the head position, OK.
    QList<double> shown;
    onNextModalDialog<StoredCoordinatesEditor>([&](StoredCoordinatesEditor& editor) {
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        shown << editor.xBox()->value() << editor.yBox()->value();
        QTest::mouseClick(editor.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>("pbManagePositions"), Qt::LeftButton);
    EXPECT_EQ(shown, (QList<double>{-120.0, -80.0}));
    ASSERT_EQ(child<QComboBox>("cbSavedPositions")->count(), 1);

    // The device's JSON as a reader outside the program sees it.
    QJsonObject json;
    ASSERT_TRUE(record.WriteJson(json, false, connectionKindNames()));
    QTemporaryDir folder;
    const QString file = folder.filePath("device.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(json).toJson());
    out.close();
    QProcess jq;
    jq.start("/usr/bin/jq", {"-c", "[.UserCoords[0].XPos, .UserCoords[0].YPos]", file});
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.readAllStandardOutput().trimmed(), "[-120,-80]");

    // Going there clamps in work coordinates: the head sits at work (280, 220),
    // beyond a 200 x 200 bed, so the target is work (200, 200) = machine (-200, -100).
    workspaceExtents().setActiveAreaSize(Point2(200.0f, 200.0f));
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }));
    fake.clearRecord();
    emit child<QComboBox>("cbSavedPositions")->activated(0);
    EXPECT_TRUE(waitUntil([&] { return fake.lines().join(' ').contains("$J=G53G90G21  X-200 Y-100 F"); }))
        << joined(fake.lines());
    const ToolPosition go = toolModel().settings().gotoPosition(); // kept in machine coordinates
    EXPECT_FLOAT_EQ(go.value(ToolPosition::X), -200.0f);
    EXPECT_FLOAT_EQ(go.value(ToolPosition::Y), -100.0f);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbXCoord")->value(), -120.0) << "the box keeps the saved value";
    EXPECT_EQ(marker, QPointF(-200, -100));
}

TEST_F(MovePanel, TypedTargetIsClampedToTheWorkspace)
{
    connectGrbl();
    reportPosition("<Idle|MPos:10.000,10.000,0.000|WCO:0.000,0.000,0.000|FS:0,0>");
    openPanel();
    child<QDoubleSpinBox>("sbXCoord")->setValue(5000.0);
    child<QDoubleSpinBox>("sbYCoord")->setValue(-50.0);
    QTest::mouseClick(child<QPushButton>("pbGoToPos"), Qt::LeftButton);
    const QList<QByteArray> lines = received(1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join(' ').contains("X400 Y0")) << joined(lines);
}

TEST_F(MovePanel, OverridesCountOnlyAcceptedSteps)
{
    connectGrbl();
    openPanel();
    panel()->showAdjustPage();
    EXPECT_EQ(child<QStackedWidget>("swPanes")->currentIndex(), 1);
    EXPECT_TRUE(child<QPushButton>("pbSpeedAdd10")->isEnabled());
    QTest::mouseClick(child<QPushButton>("pbSpeedAdd10"), Qt::LeftButton);
    ASSERT_TRUE(fake.waitForRealtime(char(0x91), kEventWaitMs));
    EXPECT_EQ(child<QLabel>("lblSpeedPercent")->text(), "110%");
    EXPECT_EQ(child<QLabel>("lblPowerPercent")->text(), "110%");

    const struct {
        QPushButton* button;
        int times;
        QString speed;
        QString power;
    } steps[] = {
        {child<QPushButton>("pbSpeedAdd10"), 4, "150%", "150%"},
        {child<QPushButton>("pbPowerSub10"), 2, "150%", "120%"},
        {child<QPushButton>("pbSpeedAdd10"), 10, "200%", "160%"}, // 200 is the top
        {child<QPushButton>("pbPowerReset"), 1, "200%", "200%"},
        {child<QPushButton>("pbSpeedReset"), 1, "100%", "100%"},
    };
    for (const auto& s : steps) {
        for (int i = 0; i < s.times; ++i)
            QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(child<QLabel>("lblSpeedPercent")->text(), s.speed) << s.button->objectName().toStdString();
        EXPECT_EQ(child<QLabel>("lblPowerPercent")->text(), s.power) << s.button->objectName().toStdString();
    }

    QTest::mouseClick(child<QPushButton>("pbSpeedSub10"), Qt::LeftButton);
    panel()->showMovePage();
    panel()->showAdjustPage();
    EXPECT_EQ(child<QLabel>("lblSpeedPercent")->text(), "100%");
    EXPECT_EQ(child<QLabel>("lblPowerPercent")->text(), "100%");
}

TEST_F(MovePanel, DriverWithoutOverridesDisablesTheButtons)
{
    Protocol_Marlin marlin;
    const ScopedCurrent<Protocol> current(currentProtocol, setCurrentProtocol, &marlin);
    openPanel();
    panel()->showAdjustPage();
    for (QPushButton* b : {child<QPushButton>("pbSpeedAdd10"), child<QPushButton>("pbSpeedReset"), child<QPushButton>("pbPowerSub1"), child<QPushButton>("pbPowerSub10")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    panel()->on_pbSpeedAdd10_clicked();
    EXPECT_EQ(child<QLabel>("lblSpeedPercent")->text(), "100%");
    dock.reset();
}

TEST_F(MovePanel, FireFollowsTheHeadAndALostLinkUnchecksIt)
{
    connectGrbl();
    openPanel();
    child<QDoubleSpinBox>("sbFirePower")->setValue(1.5);
    QTest::mouseClick(child<QPushButton>("pbFire"), Qt::LeftButton);
    ASSERT_TRUE(child<QPushButton>("pbFire")->isChecked());
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    EXPECT_EQ(record.Settings.value("LaserFire_Power").toDouble(), 1.5);
    panel()->tick();
    EXPECT_TRUE(child<QPushButton>("pbFire")->isChecked());

    fake.unplug();
    ASSERT_TRUE(waitUntil([&] { return !driver->IsConnected(); }));
    panel()->tick();
    EXPECT_FALSE(child<QPushButton>("pbFire")->isChecked());
}

TEST_F(MovePanel, FireRefusedWhileDisconnected)
{
    Protocol_Marlin marlin; // never connected
    const ScopedCurrent<Protocol> current(currentProtocol, setCurrentProtocol, &marlin);
    openPanel();
    QTest::mouseClick(child<QPushButton>("pbFire"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>("pbFire")->isChecked());
    dock.reset();
}

TEST_F(MovePanel, HidingOrDestroyingTheDockStopsTheFire)
{
    connectGrbl();
    openPanel();
    QTest::mouseClick(child<QPushButton>("pbFire"), Qt::LeftButton);
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    fake.clearRecord();
    dock->close(); // at once: the driver may still be busy with the fire command
    ASSERT_TRUE(fake.waitForLine("M5", kEventWaitMs)) << joined(fake.lines()) << " busy " << driver->IsBusy();
    EXPECT_FALSE(toolModel().state().isToolOn());

    // The driver is busy with the off command until a status report says idle.
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }));
    dock->show();
    QTest::mouseClick(child<QPushButton>("pbFire"), Qt::LeftButton);
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }));
    fake.clearRecord();
    dock.reset();
    EXPECT_TRUE(fake.waitForLine("M5", kEventWaitMs));
}

TEST_F(MovePanel, UnitRefreshWritesNoSettings)
{
    connectGrbl();
    openPanel();
    toolModel().settings().setJogStepXY(12.0f, nullptr);
    panel()->refreshFromToolSettings();
    int changes = 0;
    QObject::connect(&toolModel().settings(), &ToolSettings::updated, [&] { ++changes; });
    controlUnits().setMode(2);
    panel()->refreshUnits();
    EXPECT_EQ(changes, 0);
    EXPECT_NEAR(child<QDoubleSpinBox>("sbJogDistance")->value(), 12.0 / 25.4, 1e-3);
    EXPECT_EQ(child<QLabel>("lbDistUnit")->text(), "in");
    child<QDoubleSpinBox>("sbJogDistance")->setValue(1.0);
    EXPECT_NEAR(toolModel().settings().jogStepXY(), 25.4f, 1e-3);
}

TEST_F(MovePanel, ScreenshotsOfBothPagesInBothUnits)
{
    connectGrbl();
    openPanel();
    panel()->tick();
    for (int mode : {0, 2}) {
        controlUnits().setMode(mode);
        panel()->refreshUnits();
        panel()->showMovePage();
        const QString units = mode == 0 ? "mm" : "inch";
        EXPECT_TRUE(saveScreenshot(*dock, "MoveDock-move-" + units));
        panel()->showAdjustPage();
        EXPECT_TRUE(saveScreenshot(*dock, "MoveDock-adjust-" + units));
    }
}
