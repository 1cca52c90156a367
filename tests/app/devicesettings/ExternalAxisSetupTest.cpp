#include "ClockedGalvo.h"
#include "RotarySetupFixture.h"
#include "Screenshots.h"

#include "devicesettings/ExternalAxisSetup_Galvo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// The galvo external axis set-up over the galvo fake (its keys by kind as
// the real drivers keep them): what a device without keys shows, what OK
// stores for each kind, the motor choice keeping typed values, the board's
// axis list with its flags and the timer-driven test with its stop.

namespace {

class ExternalAxisSetupTest : public RotarySetupFixture
{
protected:
    ExternalAxisSetup_Galvo& open(int motorIndex = 0, bool orientation = false)
    {
        dialog = std::make_unique<ExternalAxisSetup_Galvo>(nullptr, [this] {
            ++clockReads;
            return galvo.now;
        });
        dialog->driver = &galvo;
        dialog->device = &galvo.device;
        dialog->motorIndex = motorIndex;
        dialog->showOrientation = orientation;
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
    int number(const char* name) const { return find<QSpinBox>(name)->value(); }
    bool checked(const char* name) const { return find<QAbstractButton>(name)->isChecked(); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    bool accept()
    {
        press(*dialog, QDialogButtonBox::Ok);
        const bool ok = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
        dialog.reset();
        return ok;
    }
    bool pollAt(qint64 time)
    {
        galvo.now = time;
        const int before = clockReads;
        return QTest::qWaitFor([&] { return clockReads > before; }, 5000);
    }
    double key(const char* name) const { return galvo.device.Settings.value(QLatin1StringView(name)).toDouble(-1); }

    ClockedGalvo galvo;
    int clockReads = 0;
    std::unique_ptr<ExternalAxisSetup_Galvo> dialog;
};

} // namespace

TEST_F(ExternalAxisSetupTest, ADeviceWithoutKeysShowsTheDefaults)
{
    open(0, true);
    saveScreenshot(*dialog, QStringLiteral("ExternalAxisSetup"));
    EXPECT_EQ(dialog->windowTitle(), "External Axis Setup");
    EXPECT_TRUE(checked("rbRotating"));
    EXPECT_TRUE(checked("rbMotor1"));
    EXPECT_EQ(find<QDoubleSpinBox>("sbStepsPerBatch")->text(), "5000.0");
    EXPECT_EQ(find<QDoubleSpinBox>("sbUnitCount")->text(), "1.0");
    EXPECT_EQ(find<QLabel>("lblUnitType")->text(), "Rotations");
    EXPECT_EQ(find<QDoubleSpinBox>("sbStepsPerUnit")->text(), "5000.0000");
    EXPECT_FALSE(enabled("sbStepsPerUnit"));
    EXPECT_EQ(number("sbMinSpeed"), 500);
    EXPECT_EQ(number("sbMaxSpeed"), 3000);
    EXPECT_EQ(number("sbAccelTime"), 100);
    EXPECT_TRUE(checked("cbReturnToStart"));
    EXPECT_EQ(number("sbReturnSpeed"), 3000);
    EXPECT_TRUE(enabled("sbReturnSpeed"));
    EXPECT_FALSE(checked("cbHomeAxis"));
    EXPECT_EQ(number("sbHomeSpeed"), 500);
    EXPECT_EQ(number("sbHomeTimeout"), 10);
    EXPECT_FALSE(enabled("sbHomeSpeed"));
    EXPECT_FALSE(enabled("sbHomeTimeout"));
    EXPECT_TRUE(checked("rbOrient_AlongX"));
    EXPECT_FALSE(enabled("rbOrient_AlongX"));
    EXPECT_FALSE(enabled("lblOrient"));
    // Neither the board list, its flags nor the drive boxes (never stored here).
    EXPECT_FALSE(shown("cbMotorSelect"));
    EXPECT_FALSE(shown("gbExtMotorFlags"));
    EXPECT_FALSE(shown("grpDriveCurrent"));
    // Linear: the unit and the orientation follow.
    find<QRadioButton>("rbLinear")->click();
    EXPECT_EQ(find<QLabel>("lblUnitType")->text(), "mm");
    EXPECT_TRUE(enabled("rbOrient_AlongY"));
    EXPECT_TRUE(find("pbTest")->toolTip().contains("50mm"));
}

TEST_F(ExternalAxisSetupTest, OrientationShowsOnlyWhenTheCallerAsks)
{
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        open(0, asked);
        EXPECT_EQ(shown("lblOrient"), asked);
        EXPECT_EQ(shown("rbOrient_AlongY"), asked);
        dialog.reset();
    }
}

// Kqw and EZCad 3 keep no unit count: the batch comes back as steps per
// unit, with the box's one decimal. JCZ keeps the count.
TEST_F(ExternalAxisSetupTest, StepsPerBatchOverAUnitCountByKind)
{
    struct Row {
        const char* kind;
        double batchShown, countShown;
        bool countKey;
    } rows[] = {{"KQWFiber", 17.8, 1.0, false}, {"EZCad 3", 17.8, 1.0, false}, {"JCZFiber", 6400.0, 360.0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        galvo.answers.deviceName = QString::fromLatin1(row.kind);
        galvo.device.Settings = {};
        open();
        find<QDoubleSpinBox>("sbStepsPerBatch")->setValue(6400);
        find<QDoubleSpinBox>("sbUnitCount")->setValue(360);
        EXPECT_EQ(find<QDoubleSpinBox>("sbStepsPerUnit")->text(), "17.7778");
        ASSERT_TRUE(accept());
        EXPECT_EQ(key("external0_Steps"), double(6400.0f / 360.0f));
        EXPECT_EQ(galvo.device.Settings.contains("external0_UnitCount"), row.countKey);
        open();
        EXPECT_NEAR(value("sbStepsPerBatch"), row.batchShown, 1e-9);
        EXPECT_NEAR(value("sbUnitCount"), row.countShown, 1e-9);
        ASSERT_TRUE(accept());
        const double again = row.countKey ? double(6400.0f / 360.0f) : double(17.8f);
        EXPECT_NEAR(key("external0_Steps"), again, 1e-5);
    }
}

TEST_F(ExternalAxisSetupTest, TheMotorChoiceKeepsEachMotorsRecordAndTypedValues)
{
    galvo.device.Settings = {{"external0_MaxSpeed", 1111}, {"external1_MaxSpeed", 2222}};
    open();
    find<QSpinBox>("sbMinSpeed")->setValue(123); // typed for motor 1, not collected yet
    find<QRadioButton>("rbMotor2")->click();
    EXPECT_EQ(number("sbMaxSpeed"), 2222);
    EXPECT_TRUE(checked("rbRotating"));
    find<QRadioButton>("rbLinear")->click();
    find<QRadioButton>("rbMotor1")->click();
    EXPECT_EQ(number("sbMaxSpeed"), 1111);
    EXPECT_EQ(number("sbMinSpeed"), 123);
    EXPECT_TRUE(checked("rbRotating"));
    find<QRadioButton>("rbMotor2")->click();
    EXPECT_TRUE(checked("rbLinear"));
    EXPECT_EQ(dialog->motorIndex, 1);
    ASSERT_TRUE(accept());
    const QJsonObject& keys = galvo.device.Settings;
    EXPECT_FALSE(keys.value("external1_IsRotary").toBool(true));
    EXPECT_TRUE(keys.value("external0_IsRotary").toBool(false));
    EXPECT_EQ(keys.value("external0_MinSpeed").toInt(), 123);
    EXPECT_EQ(keys.value("external1_MaxSpeed").toInt(), 2222);
}

TEST_F(ExternalAxisSetupTest, AStoredValueOutsideItsBoxIsShownAndKept)
{
    galvo.device.Settings = {{"external0_HomeTimeout", 120}, {"external0_DoHome", true}};
    open();
    EXPECT_EQ(number("sbHomeTimeout"), 120);
    EXPECT_TRUE(enabled("sbHomeTimeout"));
    find<QCheckBox>("cbHomeAxis")->setChecked(false);
    EXPECT_FALSE(enabled("sbHomeTimeout"));
    ASSERT_TRUE(accept());
    EXPECT_EQ(galvo.device.Settings.value("external0_HomeTimeout").toInt(), 120);
}

TEST_F(ExternalAxisSetupTest, TheBoardsAxisListEditsOneAxisAndItsFlags)
{
    galvo.answers.deviceName = QStringLiteral("EZCad 3");
    BoardMotorInfo first;
    first.output = 1;
    first.stepsPerUnit = 400;
    first.minSpeed = 100;
    first.maxSpeed = 2000;
    first.accelTimeMs = 80;
    BoardMotorInfo third = first;
    third.output = 3;
    third.stepsPerUnit = 1280;
    third.minSpeed = 300;
    third.maxSpeed = 4000;
    third.accelTimeMs = 150;
    third.homingUsed = true;
    galvo.boardMotors = {first, third};
    galvo.device.Settings = {{"external0_WireAxis", 1}, {"external1_WireAxis", 2}, {"external1_Steps", 77.0},
                             {"motor1_HomeDirPos", true}, {"motor1_EnableLimit", true}, {"motor0_HomeLowValid", true}};
    open(1);
    EXPECT_EQ(dialog->motorIndex, 0);
    EXPECT_FALSE(shown("rbMotor1"));
    EXPECT_FALSE(shown("label_4"));
    EXPECT_TRUE(shown("gbExtMotorFlags"));
    auto* list = find<QComboBox>("cbMotorSelect");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "Axis 3");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(checked("cbExtHomeLowValid"));
    list->setCurrentIndex(1);
    EXPECT_FALSE(checked("cbExtHomeLowValid")); // the flags of slot 1
    EXPECT_TRUE(checked("cbExtHomeDirPos"));
    EXPECT_TRUE(checked("cbExtEnableLimit"));
    EXPECT_EQ(value("sbStepsPerBatch"), 1280);
    EXPECT_EQ(number("sbMaxSpeed"), 4000);
    EXPECT_TRUE(checked("cbHomeAxis"));
    find<QCheckBox>("cbExtLimitLowValid")->setChecked(true);
    ASSERT_TRUE(accept());
    const QJsonObject& keys = galvo.device.Settings;
    EXPECT_EQ(keys.value("external0_WireAxis").toInt(), 3);
    EXPECT_EQ(keys.value("external0_Steps").toDouble(), 1280);
    EXPECT_TRUE(keys.value("motor1_LimitLowValid").toBool());
    EXPECT_TRUE(keys.value("motor0_HomeLowValid").toBool()); // another slot, untouched
    // Motor 2 goes back as it was loaded.
    EXPECT_EQ(keys.value("external1_WireAxis").toInt(), 2);
    EXPECT_EQ(keys.value("external1_Steps").toDouble(), 77.0);
}

// +steps, a wait until idle or the limit T, 1000 ms, -steps; the limit for
// 6400 steps at 3000 steps/s with 100 ms is 2333 + 250 ms.
TEST_F(ExternalAxisSetupTest, TestMovesOneBatchAndBackOnTheClock)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        galvo.calls.clear();
        galvo.now = 0;
        galvo.busyUntil = 1000000; // never idle: the limit ends the wait
        galvo.device.Settings = {{"external1_Steps", 6400.0}, {"external1_MaxSpeed", 3000},
                                 {"external1_AccelTime", 100}, {"external1_Reverse", reverse}};
        const QJsonObject before = galvo.device.Settings;
        open(1);
        find<QPushButton>("pbTest")->click();
        ASSERT_TRUE(dialog->testRunning());
        const int steps = reverse ? -6400 : 6400;
        EXPECT_EQ(galvo.moveTargets(), QList<int>{steps});
        EXPECT_EQ(galvo.calls.first().args[0].toInt(), 1); // motor 2's axis number
        EXPECT_FALSE(find("buttonBox")->isEnabled());
        EXPECT_FALSE(find("pbTest")->isEnabled());
        ASSERT_TRUE(pollAt(2582));
        ASSERT_TRUE(pollAt(2583)); // the limit: the pause begins
        ASSERT_TRUE(pollAt(3582));
        EXPECT_EQ(galvo.moveTargets().size(), 1);
        galvo.now = 3583;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->testRunning(); }, 5000));
        EXPECT_EQ(galvo.moveTargets(), (QList<int>{steps, -steps}));
        EXPECT_TRUE(find("buttonBox")->isEnabled());
        // Cancel after the test: no key changed.
        press(*dialog, QDialogButtonBox::Cancel);
        EXPECT_EQ(galvo.device.Settings, before);
        EXPECT_EQ(galvo.count("SaveExternalAxisSettings"), 0);
        dialog.reset();
    }
}

TEST_F(ExternalAxisSetupTest, EscapeDuringTheTestStopsTheMotorWithNoMoveBack)
{
    galvo.busyUntil = 1000000;
    galvo.device.Settings = {{"external0_Steps", 256000.0}, {"external0_MaxSpeed", 1}};
    open();
    find<QCheckBox>("cbEnableExternalAxis")->setChecked(true);
    find<QPushButton>("pbTest")->click();
    ASSERT_TRUE(dialog->testRunning());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(galvo.ops().filter("MoveMotor").size(), 1);
    EXPECT_EQ(galvo.count("Stop"), 1);
    EXPECT_EQ(galvo.count("SaveExternalAxisSettings"), 0);
    // The caller still sees the box as the test collected it.
    EXPECT_TRUE(dialog->enabled);
}

TEST_F(ExternalAxisSetupTest, TestNeedsADeviceAndADriver)
{
    open();
    dialog->device = nullptr;
    find<QPushButton>("pbTest")->click();
    EXPECT_TRUE(galvo.moveTargets().isEmpty());
    galvo.motorAccepted = false; // a move the driver refuses ends the test at once
    dialog->device = &galvo.device;
    find<QPushButton>("pbTest")->click();
    EXPECT_FALSE(dialog->testRunning());
    EXPECT_TRUE(find("buttonBox")->isEnabled());
}
