// The Z axis group of the galvo settings over the galvo fake: its keys and
// defaults, the board's axis list and the motor slots' flags, jog, home and
// stop with what reaches the driver, and the live readout.
#include "GalvoPortsTabFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

const QString ez3 = u"EZCad 3"_s;

BoardMotorInfo axis(int number, float stepsPerUnit, int minSpeed, int maxSpeed, int accelMs)
{
    return {number, true, stepsPerUnit, 0.0f, minSpeed, maxSpeed, accelMs, false};
}

QJsonObject withZ(QJsonObject keys)
{
    keys.insert("EnableZ"_L1, true);
    return keys;
}

} // namespace

class GalvoZAxisPanelTest : public GalvoPortsTabFixture
{
protected:
    double box(const char* name) const { return child<QDoubleSpinBox>(name)->value(); }
    int spin(const char* name) const { return child<QSpinBox>(name)->value(); }
    bool checked(const char* name) const { return child<QAbstractButton>(name)->isChecked(); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // The last MoveMotor's target and relative flag.
    std::pair<int, bool> lastMove() const
    {
        const QList<FakeGalvoDriver::Call> calls = motorCalls();
        if (calls.isEmpty() || calls.last().op != "MoveMotor"_L1)
            return {0, false};
        return {calls.last().args[4].toInt(), calls.last().args[5].toBool()};
    }
};

TEST_F(GalvoZAxisPanelTest, ARecordWithoutZKeysShowsTheDefaultsAndOkWritesThem)
{
    openWith(ez3);
    EXPECT_FALSE(child<QGroupBox>("grpZAxis")->isChecked());
    EXPECT_TRUE(shown("grpZAxis"));
    EXPECT_DOUBLE_EQ(box("sbZStepsPerUnit"), 100.0);
    EXPECT_DOUBLE_EQ(box("sbZStepsUnits"), 1.0);
    EXPECT_DOUBLE_EQ(box("sbZStepsPer_mm"), 100.0);
    EXPECT_EQ(spin("sbZMinRate"), 50);
    EXPECT_EQ(spin("sbZMaxRate"), 3000);
    EXPECT_EQ(spin("sbZAccel"), 250);
    // The EZCad 3 driver's own: its Z is board output 2, homed at 3000 steps/s within 30 s.
    EXPECT_EQ(spin("sbZHomingRate"), 3000);
    EXPECT_EQ(spin("sbZHomeTimeout"), 30);
    EXPECT_FALSE(shown("cbZMotorSelect")) << "no board motor list: Motor 1 / Motor 2";
    EXPECT_TRUE(checked("rbZMotor1"));
    const QJsonObject saved = acceptAndReadBack();
    const QJsonObject expected{{"EnableZ", false},       {"ZMotorIndex", 2},    {"ZStepsPerUnit", 100.0},
                               {"ZStepsUnits", 1.0},     {"ZminSpeed", 50},     {"ZmaxSpeed", 3000},
                               {"ZAccelTime", 250},      {"ZHomingSpeed", 3000}, {"ZHomingTimeout", 30}};
    for (auto key = expected.begin(); key != expected.end(); ++key)
        EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString();
    for (auto key = saved.begin(); key != saved.end(); ++key)
        EXPECT_FALSE(key.key().startsWith("motor"_L1)) << "radio mode writes no motor flags: " << key.key().toStdString();
}

TEST_F(GalvoZAxisPanelTest, JogMovesByTheScaledDistanceFromThePositionTheBoardReports)
{
    struct Case {
        const char* what;
        float stepsPerUnit, unitCount;
        bool reversed, readable, up;
        int from;
        std::pair<int, bool> move; // target, relative
    };
    for (const Case& c : {
             Case{"200 per 30 mm, up 1 mm", 200, 30, false, true, true, 1000, {993, false}},
             Case{"200 per 30 mm, up 1 mm, reversed", 200, 30, true, true, true, 1000, {1007, false}},
             Case{"200 per 30 mm, down 1 mm", 200, 30, false, true, false, 1000, {1007, false}},
             // Without a position the delta goes as a relative move: as an absolute
             // target it would drive the motor from 50000 to -100.
             Case{"no position, up 1 mm at 100 per mm", 100, 1, false, false, true, 50000, {-100, true}},
             Case{"no position, down 1 mm at 100 per mm, reversed", 100, 1, true, false, false, 50000, {-100, true}},
         }) {
        SCOPED_TRACE(c.what);
        driver.calls.clear();
        driver.motorPosition = c.from;
        driver.motorPositionReadable = c.readable;
        openWith(ez3, withZ({{"ZStepsPerUnit", c.stepsPerUnit}, {"ZStepsUnits", c.unitCount}, {"ZMotorIndex", 1}}));
        if (c.stepsPerUnit == 200) {
            EXPECT_EQ(child<QDoubleSpinBox>("sbZStepsPer_mm")->text(), u"6.67"_s);
        }
        if (c.reversed)
            click("rbJogReversed");
        click(c.up ? "pbZUp" : "pbZDown");
        ASSERT_EQ(motorCalls().size(), 1);
        const FakeGalvoDriver::Call move = motorCalls().first();
        EXPECT_EQ(move.args.mid(0, 4), (QVariantList{1, 50, 3000, 250})) << "motor 2, the rates, the acceleration";
        EXPECT_EQ(lastMove(), c.move);
        dialog.reset();
    }
}

TEST_F(GalvoZAxisPanelTest, TheBoardsAxisListReplacesTheMotorButtonsWithTheFlagsOfItsSlot)
{
    driver.boardMotors = {axis(1, 400, 100, 800, 150), axis(3, 1280, 200, 6400, 300), axis(2, 50, 10, 500, 80)};
    // Slot 1 (axis 3) holds its flags; slot 0 (axis 1) all true; slot 2 (axis 2) none.
    QJsonObject keys{{"ZMotorIndex", 3},          {"ZStepsPerUnit", 640.0},    {"ZStepsUnits", 2.0},
                     {"motor1_HomeLowValid", true}, {"motor1_HomeDirPos", false}, {"motor1_EnableLimit", true},
                     {"motor1_LimitLowValid", false}, {"motor1_ReverseJog", true}};
    for (const char* flag : {"HomeLowValid", "HomeDirPos", "EnableLimit", "LimitLowValid", "ReverseJog"})
        keys.insert(u"motor0_"_s + QLatin1StringView(flag), true);
    openWith(ez3, keys);
    auto* list = child<QComboBox>("cbZMotorSelect");
    EXPECT_TRUE(shown("cbZMotorSelect"));
    EXPECT_FALSE(shown("rbZMotor1"));
    EXPECT_FALSE(shown("rbZMotor2"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ((QStringList{list->itemText(0), list->itemText(1), list->itemText(2)}),
              (QStringList{u"Axis 1"_s, u"Axis 3"_s, u"Axis 2"_s}));
    EXPECT_EQ(list->currentText(), u"Axis 3"_s);
    EXPECT_DOUBLE_EQ(box("sbZStepsPerUnit"), 640.0) << "the stored keys, not the axis's, at the show";
    auto flagsShown = [&] {
        return QList<bool>{checked("rbHomeLow"), checked("rbHomePos"), child<QGroupBox>("grpHoming")->isChecked(),
                           checked("rbLimitLow"), checked("rbJogReversed")};
    };
    EXPECT_EQ(flagsShown(), (QList<bool>{true, false, true, false, true})) << "slot 1's flags";

    list->setCurrentIndex(0); // axis 1
    EXPECT_DOUBLE_EQ(box("sbZStepsPerUnit"), 400.0);
    EXPECT_DOUBLE_EQ(box("sbZStepsUnits"), 1.0);
    EXPECT_DOUBLE_EQ(box("sbZStepsPer_mm"), 400.0);
    EXPECT_EQ((QList<int>{spin("sbZMinRate"), spin("sbZMaxRate"), spin("sbZAccel")}), (QList<int>{100, 800, 150}));
    EXPECT_EQ(flagsShown(), (QList<bool>{true, true, true, true, true})) << "slot 0's flags";
    list->setCurrentIndex(2); // axis 2: slot 2 has no keys
    EXPECT_EQ(flagsShown(), (QList<bool>{false, false, false, false, false}));
    list->setCurrentIndex(1);
    EXPECT_EQ(flagsShown(), (QList<bool>{true, false, true, false, true})) << "back to slot 1 as stored";

    click("rbHomeNeg");
    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("ZMotorIndex"_L1), QJsonValue(3));
    EXPECT_EQ(saved.value("ZStepsPerUnit"_L1), QJsonValue(1280.0));
    EXPECT_EQ(saved.value("motor1_HomeDirPos"_L1), QJsonValue(false));
    EXPECT_EQ(saved.value("motor1_ReverseJog"_L1), QJsonValue(true));
    EXPECT_FALSE(saved.contains("motor2_HomeDirPos"_L1)) << "only the chosen axis's slot is written";
}

TEST_F(GalvoZAxisPanelTest, RadioModeShowsTheFlagsOfMotorZeroOrOneAndNeverWritesThem)
{
    // A stored motor neither button stands for goes back as it was, unless one is picked.
    struct Case {
        int motor;
        const char* radio;
        const char* picked; // clicked before OK; none when null
        int written;
    };
    for (const Case& c : {Case{0, "rbZMotor1", nullptr, 0}, Case{1, "rbZMotor2", nullptr, 1},
                          Case{7, "rbZMotor1", nullptr, 7}, Case{7, "rbZMotor1", "rbZMotor1", 0}}) {
        SCOPED_TRACE(std::to_string(c.motor) + (c.picked ? " picked" : ""));
        openWith(ez3, withZ({{"ZMotorIndex", c.motor}, {"motor0_HomeDirPos", false}, {"motor1_HomeDirPos", true}}));
        EXPECT_TRUE(checked(c.radio));
        // Positive is the form's choice; slot 0's false shows Negative.
        EXPECT_EQ(checked("rbHomeNeg"), c.motor != 1);
        click("rbHomePos");
        click("pbHomeZ");
        EXPECT_EQ(device->Settings.value("motor0_HomeDirPos"_L1), QJsonValue(false)) << "Home writes no flags";
        if (c.picked)
            click(c.picked);
        const QJsonObject saved = acceptAndReadBack();
        EXPECT_EQ(saved.value("motor0_HomeDirPos"_L1), QJsonValue(false));
        EXPECT_EQ(saved.value("motor1_HomeDirPos"_L1), QJsonValue(true));
        EXPECT_EQ(saved.value("ZMotorIndex"_L1), QJsonValue(c.written));
    }
}

TEST_F(GalvoZAxisPanelTest, HomeInAxisListModeWritesTheFlagsFirstThenHomesWithTheBoxes)
{
    driver.boardMotors = {axis(1, 400, 100, 800, 150), axis(3, 1280, 200, 6400, 300)};
    openWith(ez3, withZ({{"ZMotorIndex", 3}, {"ZminSpeed", 120}, {"ZHomingSpeed", 900}, {"ZAccelTime", 75},
                         {"ZHomingTimeout", 12}, {"motor1_EnableLimit", true}}));
    click("rbHomeLow");
    click("rbJogReversed");
    click("pbHomeZ");
    EXPECT_EQ(device->Settings.value("motor1_HomeLowValid"_L1), QJsonValue(true)) << "written at once";
    EXPECT_EQ(device->Settings.value("motor1_ReverseJog"_L1), QJsonValue(true));
    ASSERT_EQ(motorCalls().size(), 1);
    EXPECT_EQ(motorCalls().first().op, u"HomeMotor"_s);
    EXPECT_EQ(motorCalls().first().args, (QVariantList{3, 120, 900, 75, 12000}));
    child<QSpinBox>("sbZHomingRate")->setValue(1500);
    press(QDialogButtonBox::Cancel);
    dialog.reset();
    EXPECT_EQ(device->Settings.value("motor1_HomeLowValid"_L1), QJsonValue(true)) << "Cancel keeps what Home wrote";
    EXPECT_EQ(device->Settings.value("ZHomingSpeed"_L1), QJsonValue(900)) << "the Z keys wait for OK";
}

TEST_F(GalvoZAxisPanelTest, TheTickFollowsTheBoardsBusyStateAndTakesTheFocusPositionAfterHoming)
{
    openWith(ez3, withZ({}));
    ticks();
    EXPECT_FALSE(child("pbStopZ")->isEnabled());
    for (const char* button : {"pbHomeZ", "pbZUp", "pbZDown"})
        EXPECT_TRUE(child(button)->isEnabled()) << button;
    driver.motorBusy = true;
    ticks();
    EXPECT_TRUE(child("pbStopZ")->isEnabled());
    for (const char* button : {"pbHomeZ", "pbZUp", "pbZDown"})
        EXPECT_FALSE(child(button)->isEnabled()) << button;
    click("pbStopZ");
    ASSERT_FALSE(motorCalls().isEmpty());
    EXPECT_EQ(motorCalls().last().op, u"Stop"_s);
    driver.motorBusy = false;

    driver.focusPosition = 12.5f;
    ticks();
    EXPECT_DOUBLE_EQ(box("sbZDist"), 1.0) << "no homing finished yet";
    driver.zHomed = true;
    ticks();
    EXPECT_DOUBLE_EQ(box("sbZDist"), 12.5);
    EXPECT_FALSE(driver.zHomed) << "the flag was taken";
}

TEST_F(GalvoZAxisPanelTest, TheReadoutShowsThePositionInMillimetres)
{
    struct Case {
        const char* what;
        QJsonObject keys;
        int steps;
        bool readable, connected;
        QString shown;
    };
    for (const Case& c : {
             Case{"12345 steps at 100 per mm", withZ({}), 12345, true, true, u"123 mm"_s},
             Case{"123450 steps at 100 per mm", withZ({}), 123450, true, true, u"1.23e+03 mm"_s},
             Case{"-150 steps at 200 per 30 mm", withZ({{"ZStepsPerUnit", 200.0}, {"ZStepsUnits", 30.0}}), -150, true,
                  true, u"-22.5 mm"_s},
             Case{"0 steps per unit", withZ({{"ZStepsPerUnit", 0.0}}), 12345, true, true, u"----"_s},
             Case{"a failing read", withZ({}), 12345, false, true, u"----"_s},
             Case{"Z off", QJsonObject{}, 12345, true, true, u"----"_s},
             Case{"not connected", withZ({}), 12345, true, false, u"----"_s},
         }) {
        SCOPED_TRACE(c.what);
        driver.motorPosition = c.steps;
        driver.motorPositionReadable = c.readable;
        driver.connected = c.connected;
        openWith(ez3, c.keys);
        ticks();
        EXPECT_EQ(text("lblZPosition"), c.shown);
        dialog.reset();
    }
    driver.connected = true;
    driver.motorPositionReadable = true;
    driver.motorPosition = 500;
    openWith(ez3, withZ({}));
    ticks();
    EXPECT_EQ(text("lblZPosition"), u"5 mm"_s);
    child<QDoubleSpinBox>("sbZStepsPerUnit")->setValue(0.0);
    ticks();
    EXPECT_EQ(text("lblZPosition"), u"----"_s) << "never inf mm";
}

TEST_F(GalvoZAxisPanelTest, OtherKindsHideTheGroupReadNoPositionAndKeepEnableZ)
{
    for (const char* kind : {"JCZFiber", "KQWFiber"}) {
        SCOPED_TRACE(kind);
        driver.positionReads = 0;
        openWith(QString::fromLatin1(kind), withZ({{"ZStepsPerUnit", 321.0}}));
        EXPECT_FALSE(shown("grpZAxis"));
        EXPECT_FALSE(shown("pbStopZ"));
        ticks(50);
        EXPECT_EQ(driver.positionReads, 0) << "no position read on the window's thread";
        const QJsonObject saved = acceptAndReadBack();
        EXPECT_EQ(saved.value("EnableZ"_L1), QJsonValue(true));
        EXPECT_EQ(saved.value("ZStepsPerUnit"_L1), QJsonValue(321.0));
    }
}
