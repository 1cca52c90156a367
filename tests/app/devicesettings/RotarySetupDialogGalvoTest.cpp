#include "ClockedGalvo.h"
#include "RotarySetupFixture.h"
#include "Screenshots.h"

#include "devicesettings/RotarySetupDialog_Galvo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

// The galvo rotary set-up over a galvo fake: what each board shows, the
// motor list and its flags, the drive currents, what OK hands the driver and
// the test turn on the test's clock.

namespace {

class RotarySetupDialogGalvoTest : public RotarySetupFixture
{
protected:
    RotarySetupDialog_Galvo& open(bool fromRunner = false)
    {
        dialog = std::make_unique<RotarySetupDialog_Galvo>(controlUnits(), nullptr, [this] {
            ++clockReads;
            return galvo.now;
        });
        dialog->device = &galvo.device;
        dialog->driver = &galvo;
        dialog->hideEnableSwitch = fromRunner;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    void TearDown() override
    {
        dialog.reset();
        RotarySetupFixture::TearDown();
    }
    template <typename T = QWidget>
    T* find(const char* name) const { return child<T>(*dialog, name); }
    bool shown(const char* name) const { return !find(name)->isHidden(); }
    double value(const char* name) const { return find<QDoubleSpinBox>(name)->value(); }
    void ezcadWithMotors()
    {
        galvo.answers.deviceName = QStringLiteral("EZCad 3");
        BoardMotorInfo first;
        first.output = 1;
        first.pulsesPerRevolution = 4000;
        first.minSpeed = 100;
        first.maxSpeed = 2000;
        first.accelTimeMs = 80;
        BoardMotorInfo third = first;
        third.output = 3;
        third.pulsesPerRevolution = 6400;
        third.minSpeed = 300;
        third.maxSpeed = 4000;
        third.accelTimeMs = 150;
        galvo.boardMotors = {first, third};
    }
    // Sets the clock and waits until the test run's timer has read it.
    bool pollAt(qint64 time)
    {
        galvo.now = time;
        const int before = clockReads;
        return QTest::qWaitFor([&] { return clockReads > before; }, 5000);
    }
    bool accept()
    {
        press(*dialog, QDialogButtonBox::Ok);
        return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    }

    ClockedGalvo galvo;
    int clockReads = 0;
    std::unique_ptr<RotarySetupDialog_Galvo> dialog;
};

} // namespace

TEST_F(RotarySetupDialogGalvoTest, FromTheRunnerTheSwitchIsHiddenAndTheStateKept)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        galvo.rotaryOn = on;
        open(true);
        EXPECT_FALSE(shown("cbEnableRotary"));
        galvo.rotaryOn = !on; // what OK writes must be the loaded state
        EXPECT_TRUE(accept());
        EXPECT_EQ(galvo.rotaryOn, on);
        dialog.reset();
    }
    open(false);
    EXPECT_TRUE(shown("cbEnableRotary"));
}

TEST_F(RotarySetupDialogGalvoTest, TheBoardsMotorListChoosesTheAxisAndItsFlags)
{
    ezcadWithMotors();
    galvo.device.Settings = {{"rotaryWireAxis", 1}, {"motor1_EnableLimit", true}, {"motor1_HomeDirPos", true},
                             {"motor0_HomeLowValid", true}};
    open();
    EXPECT_FALSE(shown("rb_Motor1"));
    EXPECT_FALSE(shown("rb_Motor2"));
    EXPECT_TRUE(shown("gbRotMotorFlags"));
    auto* list = find<QComboBox>("cbMotorSelect");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Axis 1");
    EXPECT_EQ(list->itemText(1), "Axis 3");
    EXPECT_TRUE(find<QCheckBox>("cbRotHomeLowValid")->isChecked()); // motor0_ for axis 1
    list->setCurrentIndex(1);
    EXPECT_EQ(value("sbStepsPerRotation"), 6400);
    EXPECT_EQ(value("sbMinSpeed"), 300);
    EXPECT_EQ(value("sbMaxSpeed"), 4000);
    EXPECT_EQ(value("sbAccelTime"), 150);
    EXPECT_FALSE(find<QCheckBox>("cbRotHomeLowValid")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("cbRotHomeDirPos")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("cbRotEnableLimit")->isChecked());
    find<QCheckBox>("cbRotLimitLowValid")->setChecked(true);
    EXPECT_TRUE(accept());
    const QJsonObject& keys = galvo.device.Settings;
    EXPECT_EQ(keys.value("rotaryWireAxis").toInt(), 3);
    EXPECT_EQ(keys.value("rotarySteps").toDouble(), 6400.0);
    EXPECT_TRUE(keys.value("motor1_LimitLowValid").toBool());
    EXPECT_TRUE(keys.value("motor1_EnableLimit").toBool());
    EXPECT_FALSE(keys.value("motor1_HomeLowValid").toBool(true));
    EXPECT_TRUE(keys.value("motor0_HomeLowValid").toBool()); // another slot, untouched
}

TEST_F(RotarySetupDialogGalvoTest, MotorChoiceByBoardAndStoredMotor)
{
    struct Row {
        const char* name;
        bool motorList;
        int storedMotor;
        const char* click; // a motor button, or null
        const char* key;
        int stored;
    } rows[] = {
        {"list without the stored motor", true, 0, nullptr, "rotaryWireAxis", 1},
        {"JCZ, Motor 1", false, 1, "rb_Motor1", "rotaryPort", 0},
        {"JCZ, Motor 2", false, 0, "rb_Motor2", "rotaryPort", 1},
        {"Kqw, Motor 2", false, 0, "rb_Motor2", "rotaryPort", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        galvo.boardMotors.clear();
        galvo.answers.deviceName = QString::fromLatin1(row.name).startsWith("Kqw") ? QStringLiteral("KQWFiber")
                                                                                   : QStringLiteral("JCZFiber");
        if (row.motorList)
            ezcadWithMotors();
        galvo.device.Settings = {{row.key, row.storedMotor}};
        open();
        EXPECT_EQ(shown("gbRotMotorFlags"), row.motorList);
        EXPECT_EQ(shown("cbMotorSelect"), row.motorList);
        if (row.motorList) {
            EXPECT_EQ(find<QComboBox>("cbMotorSelect")->currentIndex(), 0);
        }
        if (row.click)
            find<QRadioButton>(row.click)->click();
        EXPECT_TRUE(accept());
        EXPECT_EQ(galvo.device.Settings.value(row.key).toInt(-1), row.stored);
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogGalvoTest, KqwDriveCurrentGroupFollowsTheDeviceSwitch)
{
    struct Row {
        const char* name;
        QJsonObject keys;
        bool shown;
        int values[4];
    } rows[] = {
        {"switch absent", {}, false, {}},
        {"switch off", {{"EnableDriveCurrentControls", false}}, false, {}},
        {"switch on, defaults", {{"EnableDriveCurrentControls", true}}, true, {50, 10, 10, 50}},
        {"switch on, stored",
         {{"EnableDriveCurrentControls", true}, {"rotaryUseDriveCurrent", true}, {"rotaryDrivePeriod", 80},
          {"rotaryDriveStartPulse", 20}, {"rotaryDriveRunningPulse", 15}, {"rotaryDriveStandbyPulse", 60}},
         true,
         {80, 20, 15, 60}},
    };
    galvo.answers.deviceName = QStringLiteral("KQWFiber");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        galvo.device.Settings = row.keys;
        open();
        EXPECT_EQ(shown("grpDriveCurrent"), row.shown);
        if (row.shown) {
            const char* boxes[] = {"sbDrivePeriod", "sbDriveStartPulse", "sbDriveRunningPulse", "sbDriveStandbyPulse"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(find<QSpinBox>(boxes[i])->value(), row.values[i]) << boxes[i];
            find<QSpinBox>("sbDrivePeriod")->setValue(99);
            EXPECT_TRUE(accept());
            EXPECT_EQ(galvo.device.Settings.value("rotaryDrivePeriod").toInt(), 99);
        } else {
            EXPECT_FALSE(find<QGroupBox>("grpDriveCurrent")->isChecked());
        }
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogGalvoTest, SpeedsFollowEachOtherOnLeavingTheBox)
{
    struct Row {
        const char* edited;
        double typed;
        double min, max;
    } rows[] = {
        {"sbMinSpeed", 5000, 5000, 5000},
        {"sbMaxSpeed", 100, 100, 100},
        {"sbMinSpeed", 1000, 1000, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edited);
        galvo.device.Settings = {{"rotaryMinSpeed", 500}, {"rotaryMaxSpeed", 3000}};
        open();
        auto* box = find<QDoubleSpinBox>(row.edited);
        box->setValue(row.typed);
        emit box->editingFinished();
        EXPECT_EQ(value("sbMinSpeed"), row.min);
        EXPECT_EQ(value("sbMaxSpeed"), row.max);
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogGalvoTest, OkKeepsWhatTheFormDoesNotShowAndStoresTheRest)
{
    useInches();
    galvo.device.Settings = {{"rotaryMaxShapeSize", 33.0}, {"rotaryRunWholeSlice", true},
                             {"rotaryOutputCenter", 12.5}, {"rotaryDiameter", 50.8}};
    open();
    EXPECT_EQ(find<QDoubleSpinBox>("sbDiameter")->text(), "2.00000 in");
    EXPECT_EQ(find<QLabel>("lblStepsPerRot")->text(), "steps per rotation");
    find<QDoubleSpinBox>("sbSplitSize")->setValue(7.5); // mm whatever the units
    find<QRadioButton>("rb_AxisY")->click();
    find<QCheckBox>("cbReverseDirection")->setChecked(true);
    EXPECT_TRUE(accept());
    const QJsonObject& keys = galvo.device.Settings;
    EXPECT_EQ(keys.value("rotaryMaxShapeSize").toDouble(), 33.0);
    EXPECT_TRUE(keys.value("rotaryRunWholeSlice").toBool());
    EXPECT_EQ(keys.value("rotaryOutputCenter").toDouble(), 12.5);
    EXPECT_NEAR(keys.value("rotaryDiameter").toDouble(), 50.8, 1e-4);
    EXPECT_EQ(keys.value("rotarySplitSize").toDouble(), 7.5);
    EXPECT_EQ(keys.value("rotaryAxis").toInt(), 1);
    EXPECT_TRUE(keys.value("rotaryReverse").toBool());
}

TEST_F(RotarySetupDialogGalvoTest, TestTurnsForwardAndBackOnTheClock)
{
    struct Row {
        const char* name;
        bool reverse;
        const char* kind;
    } rows[] = {{"forward", false, "JCZFiber"}, {"reverse", true, "JCZFiber"}, {"Kqw", false, "KQWFiber"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        galvo.calls.clear();
        galvo.now = 0;
        galvo.busyUntil = 1000000; // never idle: the limit ends the wait
        galvo.answers.deviceName = QString::fromLatin1(row.kind);
        galvo.device.Settings = {{"rotarySteps", 5000.0}, {"rotaryMaxSpeed", 3000}, {"rotaryAccelTime", 100},
                                 {"rotaryReverse", row.reverse}, {"EnableDriveCurrentControls", true}};
        open();
        find<QPushButton>("pbTest")->click();
        ASSERT_TRUE(dialog->testRunning());
        const int distance = row.reverse ? -5000 : 5000;
        EXPECT_EQ(galvo.moveTargets(), QList<int>{distance});
        EXPECT_FALSE(find("buttonBox")->isEnabled());
        EXPECT_FALSE(find("pbTest")->isEnabled());
        ASSERT_TRUE(pollAt(2115));
        ASSERT_TRUE(pollAt(2116)); // the limit: the pause begins
        ASSERT_TRUE(pollAt(2615));
        EXPECT_EQ(galvo.moveTargets().size(), 1);
        galvo.now = 2616;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->testRunning(); }, 5000));
        EXPECT_EQ(galvo.moveTargets(), (QList<int>{distance, -distance}));
        EXPECT_TRUE(find("buttonBox")->isEnabled());
        EXPECT_TRUE(find("pbTest")->isEnabled());
        EXPECT_EQ(galvo.count("LoadRotaryDriveSettings"), QString(row.kind) == "KQWFiber" ? 1 : 0);
        // The test moved the motor only: nothing was stored.
        EXPECT_FALSE(galvo.device.Settings.contains("rotaryPort"));
        dialog.reset();
    }
}

// On a Kqw board with the drive group on, the test turns the motor with the
// boxes' drive current; the stored one comes back after the turn.
TEST_F(RotarySetupDialogGalvoTest, AKqwTestTurnsWithTheBoxesDriveCurrent)
{
    galvo.answers.deviceName = QStringLiteral("KQWFiber");
    galvo.busyUntil = 0;
    galvo.device.Settings = {{"rotarySteps", 5000.0}, {"rotaryMaxSpeed", 3000}, {"rotaryAccelTime", 100},
                             {"EnableDriveCurrentControls", true}, {"rotaryUseDriveCurrent", true},
                             {"rotaryDrivePeriod", 80}, {"rotaryDriveStartPulse", 20},
                             {"rotaryDriveRunningPulse", 15}, {"rotaryDriveStandbyPulse", 60}};
    open();
    galvo.calls.clear();
    galvo.now = 0;
    find<QPushButton>("pbTest")->click();
    ASSERT_TRUE(pollAt(100)); // idle: the pause begins
    galvo.now = 10000;        // and ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->testRunning(); }, 10000));
    QStringList order;
    for (const auto& call : galvo.calls)
        if (call.op == "SetRotaryDriveCurrent" || call.op == "MoveMotor" || call.op == "LoadRotaryDriveSettings")
            order << call.op;
    EXPECT_EQ(order, (QStringList{"SetRotaryDriveCurrent", "MoveMotor", "MoveMotor", "LoadRotaryDriveSettings"}));
    ASSERT_EQ(galvo.count("SetRotaryDriveCurrent"), 1);
    for (const auto& call : galvo.calls)
        if (call.op == "SetRotaryDriveCurrent") {
            EXPECT_EQ(call.args, (QVariantList{1, 80, 20, 15, 60}));
        }
}

TEST_F(RotarySetupDialogGalvoTest, NoSpeedNoTest)
{
    galvo.device.Settings = {{"rotaryMaxSpeed", 0}, {"rotaryMinSpeed", 0}};
    open();
    EXPECT_FALSE(find("pbTest")->isEnabled());
    find<QDoubleSpinBox>("sbMaxSpeed")->setValue(20);
    EXPECT_TRUE(find("pbTest")->isEnabled());
    find<QDoubleSpinBox>("sbMaxSpeed")->setValue(0);
    EXPECT_FALSE(find("pbTest")->isEnabled());
    QMetaObject::invokeMethod(dialog.get(), "on_pbTest_clicked");
    EXPECT_TRUE(galvo.moveTargets().isEmpty());
}

TEST_F(RotarySetupDialogGalvoTest, EscapeDuringTheWaitStopsTheMotorAndCloses)
{
    galvo.busyUntil = 1000000;
    open();
    find<QPushButton>("pbTest")->click();
    ASSERT_TRUE(dialog->testRunning());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->testRunning());
    EXPECT_EQ(galvo.ops().last(), "Stop");
    galvo.now = 1000000;
    QTest::qWait(50);
    EXPECT_EQ(galvo.moveTargets().size(), 1);
}

TEST_F(RotarySetupDialogGalvoTest, TheWindowLivesDuringTheWait)
{
    galvo.busyUntil = 1000000;
    open();
    find<QPushButton>("pbTest")->click();
    ASSERT_TRUE(dialog->testRunning());
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } counter(paints);
    dialog->installEventFilter(&counter);
    dialog->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan && paints > 0; }, 5000));
    EXPECT_TRUE(dialog->testRunning());
    EXPECT_FALSE(find("buttonBox")->isEnabled());
    dialog->removeEventFilter(&counter);
    dialog->reject(); // the way out stops the motor
    EXPECT_EQ(galvo.ops().last(), "Stop");
}

TEST_F(RotarySetupDialogGalvoTest, Screenshots)
{
    open();
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("RotarySetupDialog_Galvo-buttons")));
    dialog.reset();
    ezcadWithMotors();
    open();
    find<QRadioButton>("rbRollerRotary")->click();
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("RotarySetupDialog_Galvo-list")));
}
