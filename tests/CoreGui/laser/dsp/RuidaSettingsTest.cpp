#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "RecordingProgress.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/MachineSettingRow.h"

#include <QPair>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr qint32 kSettings644xg = 0x65000000;   // outside the newer class
constexpr qint32 kSettings6445g = 0x72100000;   // model 13, newer class
constexpr qint32 kSettings644xgLy = 0x65170000; // model 6, a vendor variant
constexpr qint32 kSettingsAeon = 0x72050000;       // model 18
constexpr qint32 kSettingsKorun = 0x65290000;      // model 20

using SettingPairs = QList<QPair<quint16, qint32>>;

// The register writes (DA 01 hi lo value value) the driver sent, in order.
SettingPairs settingWrites(const FakeRuidaController& fake)
{
    SettingPairs writes;
    for (const QByteArray& c : fake.commands()) {
        if (c.size() >= 14 && quint8(c[0]) == 0xDA && quint8(c[1]) == 0x01)
            writes.append({quint16((quint8(c[2]) << 8) | quint8(c[3])), decodePacked32(c, 4)});
    }
    return writes;
}

// The registers the settings read asked for: those after the probe's last
// identification (hardware id, card id).
QList<quint16> settingTableReads(const FakeRuidaController& fake)
{
    const QList<quint16> reads = fake.registerReads();
    const qsizetype probe = reads.lastIndexOf(FakeRuidaController::kHardwareId);
    return reads.mid(probe + 2);
}

const MachineSettingRow* settingRowOf(const QList<MachineSettingRow>& rows, int key)
{
    for (const MachineSettingRow& row : rows) {
        if (row.kind != MachineSettingRow::Header && row.key == key)
            return &row;
    }
    return nullptr;
}

// The keys whose values differ or are missing on either side, with both values.
std::string differences(const QMap<int, QVariant>& got, const QMap<int, QVariant>& wanted)
{
    QStringList out;
    QList<int> keys = got.keys() + wanted.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const int key : keys) {
        if (got.value(key) != wanted.value(key))
            out << QStringLiteral("0x%1: %2 for %3")
                       .arg(key, 0, 16)
                       .arg(got.value(key).toString(), wanted.value(key).toString());
    }
    return out.join(QStringLiteral("; ")).toStdString();
}

SettingPairs withClosingWrites(SettingPairs writes)
{
    writes << QPair<quint16, qint32>{0x0207, 0} << QPair<quint16, qint32>{0x020B, 0};
    return writes;
}

} // namespace

TEST(RuidaSettings, TheNewerClassAddsItsRowsAndRegisters)
{
    struct Case {
        qint32 hardwareId;
        bool newClass;
        int registers;
    };
    for (const Case& c : {Case{kSettings644xg, false, 78}, Case{kSettings6445g, true, 91}, Case{kSettings644xgLy, true, 93}}) {
        SCOPED_TRACE(c.hardwareId);
        ConnectedRuida ruida(c.hardwareId, {}, ConnectedRuida::Waits::OnTheExchange);
        QList<MachineSettingRow> rows;
        ruida.driver.GetMachineSettingsList(rows);
        for (const int key : {0x0215, 0x0216, 0x022D, 0x0233, 0x0351, 0x030F0001, 0x023D0001, 0x030F0600, 0x0240,
                              0x0243})
            EXPECT_EQ(settingRowOf(rows, key) != nullptr, c.newClass) << std::hex << key;
        const MachineSettingRow* returns = settingRowOf(rows, 0x0200);
        ASSERT_TRUE(returns);
        EXPECT_EQ(returns->choices.size(), c.newClass ? 4 : 3);

        RecordingProgressFactory progress;
        QMap<int, QVariant> values;
        ASSERT_TRUE(ruida.driver.ReadMachineSettings(values));
        const QList<quint16> reads = settingTableReads(ruida.fake);
        EXPECT_EQ(reads.size(), c.registers);
        EXPECT_EQ(reads.value(0), 0x0005);
        ASSERT_EQ(progress.logs.size(), 1);
        EXPECT_EQ(progress.logs[0]->request.label, QStringLiteral("Reading controller settings..."));
        EXPECT_EQ(progress.logs[0]->ranges.last(), (QPair<int, int>{0, c.registers}));
        EXPECT_FALSE(progress.logs[0]->open);
        // Every row of the table got its value from the factory registers.
        for (const MachineSettingRow& row : rows) {
            if (row.kind != MachineSettingRow::Header && row.key != 0x023D0002 && row.key != 0x023D0003) {
                EXPECT_TRUE(values.contains(row.key)) << row.title.toStdString();
            }
        }
        EXPECT_DOUBLE_EQ(values.value(0x0023).toDouble(), 500.0);      // X max speed, thousandths
        EXPECT_DOUBLE_EQ(values.value(0x0021).toDouble(), 6.329114);   // X step length, millionths
        EXPECT_EQ(values.value(0x0200).toInt(), 2);                    // return position, shifted
        EXPECT_EQ(values.value(0x00200008), QVariant(true));           // X homing, bit 15 of 0x0020
        EXPECT_DOUBLE_EQ(values.value(0x000B).toDouble(), 80.0);       // facula size, tenths
    }
}

TEST(RuidaSettings, TheSecondTubeShowsByModel)
{
    for (const bool multiTube : {false, true}) {
        ConnectedRuida korun(kSettingsKorun);
        korun.fake.setRegister(0x0010, multiTube ? 0x8001 : 0x0001);
        korun.fake.setRegister(0x023D, 0xC000 | 0x0800 | (1 << 20));
        QMap<int, QVariant> values;
        ASSERT_TRUE(korun.driver.ReadMachineSettings(values));
        EXPECT_EQ(values.contains(0x023D0002), multiTube);
        EXPECT_EQ(values.contains(0x023D0003), multiTube);
        if (multiTube) {
            EXPECT_EQ(values.value(0x023D0002).toInt(), 3);
            EXPECT_EQ(values.value(0x023D0003).toInt(), 1);
        }
        EXPECT_EQ(values.value(0x023D0001), QVariant(true));
        EXPECT_FALSE(values.contains(0x0010000C));
        QList<MachineSettingRow> rows;
        korun.driver.GetMachineSettingsList(rows);
        ASSERT_TRUE(settingRowOf(rows, 0x00100003));
        EXPECT_EQ(settingRowOf(rows, 0x00100003)->choices.value(2).second, QStringLiteral("Fiber"));
    }
    ConnectedRuida aeon(kSettingsAeon);
    aeon.fake.setRegister(0x0010, 0x0009); // tube 1 RF, tube 2 (bits 2 and 3) 2
    QMap<int, QVariant> values;
    ASSERT_TRUE(aeon.driver.ReadMachineSettings(values));
    EXPECT_EQ(values.value(0x0010000C).toInt(), 2);
    EXPECT_EQ(values.value(0x00100003).toInt(), 1);
    EXPECT_FALSE(values.contains(0x023D0002));
    QList<MachineSettingRow> rows;
    aeon.driver.GetMachineSettingsList(rows);
    EXPECT_TRUE(settingRowOf(rows, 0x0010000C));
    EXPECT_FALSE(settingRowOf(rows, 0x023D0002));
}

TEST(RuidaSettings, ChangedValuesBecomeRegisterWrites)
{
    struct Case {
        const char* what;
        QMap<int, QVariant> changed;
        SettingPairs writes; // before the two closing writes
    };
    // As read: 0x0030 holds homing (bit 15) and other bits; 0x0010 laser 1 on.
    const qint32 yControl = 0x8000 | 0x0123;
    const QList<Case> cases = {
        {"negative backlash", {{0x002B, -0.5}}, {{0x002B, -500}}},
        {"thousandths truncate toward zero", {{0x0005, 2.9996}}, {{0x0005, 2999}}},
        {"a value just under its unit in binary", {{0x0005, 1.005}}, {{0x0005, 1005}}},
        {"millionths", {{0x0021, 6.35}}, {{0x0021, 6350000}}},
        {"one field of an axis register", {{0x00300008, false}, {0x0030, yControl}}, {{0x0030, 0x0123}}},
        {"two fields of one register",
         {{0x00100003, 2}, {0x00108000, true}, {0x0010, 0x0001}},
         {{0x0010, 0x8002}}},
        {"the return position", {{0x0200, 1}}, {{0x0200, 1 << 14}}},
        {"plain registers first, then bit fields in their order",
         {{0x02260001, true}, {0x0226, 0x4}, {0x00200002, true}, {0x0020, 0x8000}, {0x0011, 25000}},
         {{0x0011, 25000}, {0x0020, 0x8200}, {0x0226, 0x5}}},
        {"an output signal choice counts as its bool", {{0x00040200, 1}, {0x0004, 0x23}}, {{0x0004, 0x223}}},
        {"nothing changed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectedRuida ruida(kSettings644xg);
        RecordingProgressFactory progress;
        ASSERT_TRUE(ruida.driver.WriteMachineSettings(c.changed));
        EXPECT_EQ(settingWrites(ruida.fake), withClosingWrites(c.writes));
        ASSERT_EQ(progress.logs.size(), 1);
        EXPECT_EQ(progress.logs[0]->request.label, QStringLiteral("Writing controller settings..."));
        EXPECT_EQ(progress.logs[0]->ranges.last(), (QPair<int, int>{0, int(c.writes.size())}));
        EXPECT_FALSE(progress.logs[0]->open);
        EXPECT_TRUE(ruida.driver.MachineSettingsError().isEmpty());
    }
}

TEST(RuidaSettings, AWrittenValueReadsBackAsShown)
{
    ConnectedRuida ruida(kSettings6445g);
    ASSERT_TRUE(ruida.driver.WriteMachineSettings({{0x002B, -0.5}, {0x0005, 1.005}, {0x0215, 1.001}}));
    QMap<int, QVariant> values;
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(values));
    EXPECT_DOUBLE_EQ(values.value(0x002B).toDouble(), -0.5);
    EXPECT_DOUBLE_EQ(values.value(0x0005).toDouble(), 1.005);
    EXPECT_DOUBLE_EQ(values.value(0x0215).toDouble(), 1.001);
}

TEST(RuidaSettings, AValueBeyondItsRegisterRefusesTheWholeWrite)
{
    ConnectedRuida ruida(kSettings644xg);
    // 3 000 000 pulses are 3e9 thousandths: more than a signed register holds.
    EXPECT_FALSE(ruida.driver.WriteMachineSettings({{0x0005, 100.0}, {0x021F, 3000000.0}}));
    EXPECT_TRUE(settingWrites(ruida.fake).isEmpty());
    EXPECT_TRUE(ruida.driver.MachineSettingsError().contains(QStringLiteral("\"Pulses per rotation\"")))
        << ruida.driver.MachineSettingsError().toStdString();
    // The next write that fits clears the reason.
    EXPECT_TRUE(ruida.driver.WriteMachineSettings({{0x021F, 2000000.0}}));
    EXPECT_TRUE(ruida.driver.MachineSettingsError().isEmpty());
    EXPECT_EQ(settingWrites(ruida.fake), withClosingWrites({{0x021F, 2000000000}}));
}

TEST(RuidaSettings, AReadThatBreaksOffKeepsTheValuesAndClosesItsProgress)
{
    ConnectedRuida ruida(kSettings644xg, {}, ConnectedRuida::Waits::OnTheExchange);
    QMap<int, QVariant> values;
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(values));
    const int beforeTable = int(ruida.fake.registerReads().size() - settingTableReads(ruida.fake).size());
    ruida.fake.clearRecord();
    ruida.fake.answerRegisterReads(beforeTable + 9); // the tenth register of the table goes unanswered
    const QMap<int, QVariant> previous = {{0x0005, 123.0}};
    values = previous;
    RecordingProgressFactory progress;
    EXPECT_FALSE(ruida.driver.ReadMachineSettings(values));
    EXPECT_EQ(values, previous);
    EXPECT_EQ(settingTableReads(ruida.fake).size(), 10);
    ASSERT_EQ(progress.logs.size(), 1);
    EXPECT_FALSE(progress.logs[0]->open);
    EXPECT_EQ(progress.logs[0]->values.last(), 78); // filled as it closed
}

namespace {

// A settings read of a 644XG whose tenth register answers only after the
// read gave up, in the next read, during its identification or its table.
template <class Rig>
void readAfterALateAnswer(bool duringIdentification)
{
    Rig ruida;
    QMap<int, QVariant> expected;
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(expected));
    const QList<quint16> table = settingTableReads(ruida.fake);
    ASSERT_GT(table.size(), 9);
    const quint16 late = table.at(9);
    // Its value differs from the first register's, so a value taken for the other shows.
    ruida.fake.setRegister(late, ruida.fake.registerValue(table.at(0)) + 1000);
    ruida.fake.clearRecord();
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(expected));
    const QList<quint16> expectedReads = ruida.fake.registerReads();

    ruida.fake.holdReplyOf(late, duringIdentification ? FakeRuidaController::kHardwareId : table.at(0));
    QMap<int, QVariant> values;
    EXPECT_FALSE(ruida.driver.ReadMachineSettings(values)); // the tenth register's answer is late
    ruida.fake.clearRecord();
    EXPECT_TRUE(ruida.driver.ReadMachineSettings(values));
    EXPECT_FALSE(ruida.fake.holdsAReply()); // the late answer came in this read
    EXPECT_EQ(ruida.fake.registerReads(), expectedReads);
    EXPECT_EQ(differences(values, expected), "");
}

struct UdpRig : ConnectedRuida {
    UdpRig() : ConnectedRuida(kSettings644xg, {}, Waits::OnTheExchange) {}
};

} // namespace

// An answer that comes after its read gave up waiting is never taken for a
// later read's, on either link and whichever read it comes in: the next read
// identifies the controller at once and gets every value, as if it had not come.
TEST(RuidaSettings, AnAnswerThatComesTooLateIsNeverTakenForAnother)
{
    for (const bool duringIdentification : {true, false}) {
        SCOPED_TRACE(duringIdentification ? "during the identification" : "during the table");
        {
            SCOPED_TRACE("datagrams");
            readAfterALateAnswer<UdpRig>(duringIdentification);
        }
        {
            SCOPED_TRACE("serial");
            readAfterALateAnswer<ConnectedSerialRuida>(duringIdentification);
        }
    }
}

TEST(RuidaSettings, ABusyControllerIsNeitherReadNorWritten)
{
    ConnectedRuida ruida(kSettings644xg);
    ruida.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning);
    QMap<int, QVariant> values;
    EXPECT_FALSE(ruida.driver.ReadMachineSettings(values));
    EXPECT_TRUE(values.isEmpty());
    EXPECT_FALSE(ruida.driver.WriteMachineSettings({{0x0005, 100.0}}));
    EXPECT_TRUE(settingWrites(ruida.fake).isEmpty());
}
