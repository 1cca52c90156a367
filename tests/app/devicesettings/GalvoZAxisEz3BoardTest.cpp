// The Z axis group over the real EZCad 3 driver and its worker, with a fake
// EZCad 3 board behind the fake USB library: the board's motor table as the
// axis list, a jog and a homing as the board receives them, the busy buttons
// and Stop while the motor runs, the focus position after the homing, and
// the readout of the worker's position.
#include "GalvoPortsTabFixture.h"

#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 axisMoveTo = 0x1B2;
constexpr quint16 axisHome = 0x1B4;

// Three motors (axes 1, 3 and 2); axis 2 at 6400 pulses per 4 mm between 1
// and 10 mm/s; slot 1 (axis 3) with its own flags; Z on axis 3.
QJsonObject motorTable(QJsonObject extra = {})
{
    QJsonObject keys{{"hasMotorConfig", true},     {"motorCount", 3},          {"motorSettingsApplied", true},
                     {"motor0_Enable", true},      {"motor1_Enable", true},    {"motor2_Enable", true},
                     {"motor2_PulsePerRound", 6400.0}, {"motor2_DistPerRound", 4.0}, {"motor2_MinVel", 1.0},
                     {"motor2_MaxVel", 10.0},      {"motor1_HomeDirPos", true}, {"motor1_ReverseJog", true}, {"motor1_EnableLimit", true},
                     {"EnableZ", true},            {"ZMotorIndex", 3},         {"ZStepsPerUnit", 200.0},
                     {"ZStepsUnits", 30.0},        {"ZminSpeed", 100},         {"ZmaxSpeed", 3000},
                     {"ZHomingSpeed", 2000},       {"ZHomingTimeout", 10},     {"FocusPos", 12.5}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return keys;
}

int signed32(const GalvoBoardRecord& r, int at)
{
    return qint32(quint32(r.p[at]) | quint32(r.p[at + 1]) << 16);
}

} // namespace

class GalvoZAxisEz3BoardTest : public GalvoPortsTabFixture
{
protected:
    // The dialog over the run's driver and record, connected to the board.
    void openOn(Ez3BoardRun& run)
    {
        run.driver.LoadDeviceSettings();
        ASSERT_TRUE(run.connectAndWaitReady());
        run.record.DisplayName = u"Marker"_s;
        device = &run.record;
        dialog = std::make_unique<DeviceSettingsDialog_Galvo>(designUnits(), controlUnits(), globalPreferences());
        dialog->device = &run.record;
        dialog->driver = &run.driver;
        dialog->show();
    }
    QList<GalvoBoardRecord> sent(const Ez3BoardRun& run, quint16 op) const
    {
        QList<GalvoBoardRecord> out;
        for (const GalvoBoardRecord& r : run.board->commands())
            if (r.op == op)
                out << r;
        return out;
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
};

TEST_F(GalvoZAxisEz3BoardTest, TheBoardsMotorTableIsTheAxisListAndAJogReachesTheBoard)
{
    Ez3BoardRun run(motorTable());
    openOn(run);
    auto* list = child<QComboBox>("cbZMotorSelect");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ((QStringList{list->itemText(0), list->itemText(1), list->itemText(2)}),
              (QStringList{u"Axis 1"_s, u"Axis 3"_s, u"Axis 2"_s}));
    EXPECT_EQ(list->currentText(), u"Axis 3"_s);
    EXPECT_TRUE(child<QRadioButton>("rbHomePos")->isChecked()) << "slot 1's flags";
    EXPECT_TRUE(child<QRadioButton>("rbJogReversed")->isChecked());
    EXPECT_EQ(child<QDoubleSpinBox>("sbZStepsPer_mm")->text(), u"6.67"_s);

    // Reversed: up 1 mm at 200 per 30 mm from 1000 goes to 1007.
    run.worker().trackedPositions[3].store(1000);
    click("pbZUp");
    ASSERT_TRUE(run.waitIdle());
    QList<GalvoBoardRecord> moves = sent(run, axisMoveTo);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].p[0], 3);
    EXPECT_EQ(signed32(moves[0], 1), 1007);

    list->setCurrentIndex(2); // axis 2: the table's values
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbZStepsPerUnit")->value(), 1600.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbZStepsUnits")->value(), 1.0);
    EXPECT_EQ(child<QSpinBox>("sbZMinRate")->value(), 1600);
    EXPECT_EQ(child<QSpinBox>("sbZMaxRate")->value(), 16000);
    EXPECT_EQ(child<QSpinBox>("sbZAccel")->value(), 90);
    EXPECT_TRUE(child<QRadioButton>("rbHomeNeg")->isChecked()) << "slot 2 has no flags";
    EXPECT_TRUE(child<QRadioButton>("rbJogNormal")->isChecked());
    run.worker().trackedPositions[2].store(-400);
    click("pbZDown");
    ASSERT_TRUE(run.waitIdle());
    moves = sent(run, axisMoveTo);
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[1].p[0], 2);
    EXPECT_EQ(signed32(moves[1], 1), -400 + 1600) << "down 1 mm at 1600 steps per mm";

    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("ZMotorIndex"_L1), QJsonValue(2));
    EXPECT_EQ(saved.value("ZStepsPerUnit"_L1), QJsonValue(1600.0));
    EXPECT_EQ(saved.value("motor2_ReverseJog"_L1), QJsonValue(false));
}

TEST_F(GalvoZAxisEz3BoardTest, HomingRunsOnTheBoardWithBusyButtonsAndTakesTheFocusPosition)
{
    Ez3BoardRun run(motorTable());
    openOn(run);
    run.board->setAxisRunMs(400);
    click("rbHomeLow");
    click("pbHomeZ");
    EXPECT_EQ(run.record.Settings.value("motor1_HomeLowValid"_L1), QJsonValue(true)) << "written before the homing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("pbStopZ"); }, 3000)) << "Stop while the motor runs";
    for (const char* button : {"pbHomeZ", "pbZUp", "pbZDown"})
        EXPECT_FALSE(enabled(button)) << button;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !enabled("pbStopZ"); }, 5000)) << "the homing ended";
    for (const char* button : {"pbHomeZ", "pbZUp", "pbZDown"})
        EXPECT_TRUE(enabled(button)) << button;
    const QList<GalvoBoardRecord> homes = sent(run, axisHome);
    ASSERT_EQ(homes.size(), 1);
    EXPECT_EQ(homes[0].p[0], 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QDoubleSpinBox>("sbZDist")->value() == 12.5; }, 2000))
        << "the focus position after the Z homing";

    // A second homing, stopped while it runs.
    run.board->setAxisRunMs(60000);
    click("pbHomeZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("pbStopZ"); }, 3000));
    click("pbStopZ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("pbHomeZ"); }, 5000)) << "Stop ended the homing";
    EXPECT_FALSE(run.driver.TakeZHomedFlag()) << "a stopped homing homes nothing";
    dialog.reset();
}

TEST_F(GalvoZAxisEz3BoardTest, TheReadoutShowsTheWorkersPosition)
{
    struct Case {
        const char* what;
        QJsonObject keys;
        int steps;
        QString shown;
    };
    for (const Case& c : {
             // Without a motor table the driver lists the Z keys' motor alone.
             Case{"12345 steps at 100 per mm on axis 1", {{"EnableZ", true}, {"ZMotorIndex", 1}}, 12345, u"123 mm"_s},
             Case{"steps per unit 0", {{"EnableZ", true}, {"ZMotorIndex", 1}, {"ZStepsPerUnit", 0.0}}, 12345,
                  u"----"_s},
             Case{"the table's axis 3 at 200 per 30 mm", motorTable(), -3000, u"-450 mm"_s},
         }) {
        SCOPED_TRACE(c.what);
        Ez3BoardRun run(c.keys);
        openOn(run);
        run.worker().trackedPositions[1].store(c.steps);
        run.worker().trackedPositions[3].store(c.steps);
        ticks(10);
        EXPECT_EQ(text("lblZPosition"), c.shown);
        dialog.reset();
    }
}

// The driver makes a motor table of the Z keys when the record has none: its
// Z motor (output 2 by default, homed at 3000 steps/s within 30 s) with the
// records before it.
TEST_F(GalvoZAxisEz3BoardTest, ARecordWithoutZKeysShowsTheDefaultsOnTheDriversZMotor)
{
    Ez3BoardRun run;
    openOn(run);
    EXPECT_FALSE(child<QGroupBox>("grpZAxis")->isChecked());
    auto* list = child<QComboBox>("cbZMotorSelect");
    EXPECT_TRUE(shown("cbZMotorSelect"));
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), u"Axis 2"_s);
    EXPECT_EQ((QList<double>{child<QDoubleSpinBox>("sbZStepsPerUnit")->value(),
                             child<QDoubleSpinBox>("sbZStepsUnits")->value()}),
              (QList<double>{100.0, 1.0}));
    EXPECT_EQ((QList<int>{child<QSpinBox>("sbZMinRate")->value(), child<QSpinBox>("sbZMaxRate")->value(),
                          child<QSpinBox>("sbZAccel")->value(), child<QSpinBox>("sbZHomingRate")->value(),
                          child<QSpinBox>("sbZHomeTimeout")->value()}),
              (QList<int>{50, 3000, 250, 3000, 30}));
    ticks(10);
    EXPECT_EQ(text("lblZPosition"), u"----"_s) << "Z off: no readout";
    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("ZMotorIndex"_L1), QJsonValue(2));
    EXPECT_EQ(saved.value("EnableZ"_L1), QJsonValue(false));
}

// The picture over the driver's own answers: the board's default masks make
// lines 0 to 2 the lines in use, and the worker's polled inputs colour them.
TEST_F(GalvoZAxisEz3BoardTest, ThePictureShowsTheBoardsInputs)
{
    Ez3BoardRun run;
    run.board->setInputs(0x0202);
    openOn(run);
    const QColor grey(96, 96, 96), green(0, 192, 0), red(192, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("lblPortsDebug")->pixmap().isNull()
                                             && cellColour(1) == green; }, 3000));
    EXPECT_EQ(cellColour(0), red);
    EXPECT_EQ(cellColour(2), red);
    for (int line = 3; line < 16; ++line)
        EXPECT_EQ(cellColour(line), grey) << line << " is not in use";
    child<QComboBox>("cbBusyPort")->setCurrentIndex(10); // line 9: an output now in use
    EXPECT_EQ(cellColour(9), red) << "the board reports only the lines of its input mask";
    dialog.reset();
}
