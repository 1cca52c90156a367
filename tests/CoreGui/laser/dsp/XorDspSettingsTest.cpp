#include "CoreGui/laser/dsp/XorDspFixture.h"
#include "RecordingProgress.h"

#include "device/MotionSimSettings.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/MachineSettingRow.h"

#include <QPair>

#include <gtest/gtest.h>

namespace {

using Personality = FakeXorDspController::Personality;
using TopwisdomRun = XorDspOverUdp<Protocol_Topwisdom>;
using TrocenRun = XorDspOverUdp<Protocol_Trocen>;
using WrittenPairs = QList<QPair<quint16, qint32>>;

// The register writes the fake took (D4 01 or D7 01 hi lo and the value;
// TopWisdom's second copy must match the first).
WrittenPairs xorSettingWrites(const FakeXorDspController& fake)
{
    const quint8 opcode = fake.personality() == Personality::Trocen ? 0xD7 : 0xD4;
    WrittenPairs writes;
    for (const QByteArray& c : fake.commands()) {
        if (c.size() < 9 || quint8(c[0]) != opcode || quint8(c[1]) != 0x01)
            continue;
        const qint32 value = decodePacked32(c, 4);
        if (opcode == 0xD4) {
            EXPECT_EQ(decodePacked32(c, 9), value);
        }
        writes.append({quint16((quint8(c[2]) << 8) | quint8(c[3])), value});
    }
    return writes;
}

bool hasSettingRow(const QList<MachineSettingRow>& rows, int key)
{
    return std::any_of(rows.begin(), rows.end(),
                       [key](const MachineSettingRow& row) { return row.kind != MachineSettingRow::Header && row.key == key; });
}

} // namespace

TEST(TopwisdomSettings, OneRequestReadsTheWholeTable)
{
    TopwisdomRun run(Personality::Topwisdom);
    run.fake.setRegister(0x0010, 0x0D);
    run.fake.setRegister(0x0020, 0x4000 | 0x0400 | 0x1);
    RecordingProgressFactory progress;
    QMap<int, QVariant> values;
    ASSERT_TRUE(run.driver.ReadMachineSettings(values));
    // Two header bytes and 59 requests of four.
    ASSERT_EQ(run.fake.packets().size(), 1);
    EXPECT_EQ(run.fake.packets()[0].size(), 238);
    ASSERT_EQ(progress.logs.size(), 1);
    EXPECT_EQ(progress.logs[0]->ranges.last(), (QPair<int, int>{0, 3}));
    EXPECT_FALSE(progress.logs[0]->open);
    // The datagram's acknowledgement in front of the records was stepped over.
    EXPECT_DOUBLE_EQ(values.value(0x0209).toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(values.value(0x0021).toDouble(), 6.32911392);
    EXPECT_DOUBLE_EQ(values.value(0x000B).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(values.value(0x0212).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(values.value(0x0424).toDouble(), 0.0); // kept, though no row shows it
    EXPECT_EQ(values.value(0x00100018).toInt(), 8);         // the masked bits themselves
    EXPECT_EQ(values.value(0x00204000), QVariant(true));
    EXPECT_EQ(values.value(0x00202000), QVariant(false));
    EXPECT_EQ(values.value(0x00200400), QVariant(true));
    // Requested without a conversion: nothing stored.
    for (const int key : {0x0200, 0x0213, 0x0214, 0x0434, 0x0464})
        EXPECT_FALSE(values.contains(key)) << std::hex << key;
    QList<MachineSettingRow> rows;
    run.driver.GetMachineSettingsList(rows);
    for (const MachineSettingRow& row : rows) {
        if (row.kind != MachineSettingRow::Header) {
            EXPECT_TRUE(values.contains(row.key)) << row.title.toStdString();
        }
    }
    EXPECT_TRUE(hasSettingRow(rows, 0x00604000)); // V's axis block
    EXPECT_FALSE(hasSettingRow(rows, 0x0218));    // rows without a register stay out
    EXPECT_FALSE(hasSettingRow(rows, 0x00040001));
}

TEST(TopwisdomSettings, ChangedValuesGoOutInOnePacket)
{
    struct Case {
        const char* what;
        QMap<int, QVariant> changed;
        WrittenPairs writes;
    };
    const QList<Case> cases = {
        {"tube type from glass to RF", {{0x00100018, 16}, {0x0010, 0x05}}, {{0x0010, 0x15}}},
        {"two fields of the X register",
         {{0x00202000, false}, {0x00204000, true}, {0x0020, 0x2001}},
         {{0x0020, 0x4001}}},
        {"hundredths", {{0x0212, 1.25}}, {{0x0212, 125}}},
        {"a hundredth just under its unit in binary", {{0x0212, 1.15}}, {{0x0212, 115}}},
        {"unsigned hundred-millionths", {{0x000B, 25.6}}, {{0x000B, qint32(2560000000u)}}},
        {"plain numbers truncate", {{0x0206, 20.7}}, {{0x0206, 20}}},
        {"axis registers first, then the laser and mode registers",
         {{0x00010070, 32}, {0x0001, 0x0F}, {0x00300200, true}, {0x0030, 0x0}, {0x0209, 250.0}},
         {{0x0209, 250000}, {0x0030, 0x0200}, {0x0001, 0x2F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopwisdomRun run(Personality::Topwisdom);
        ASSERT_TRUE(run.driver.WriteMachineSettings(c.changed));
        EXPECT_EQ(run.fake.packets().size(), 1);
        EXPECT_EQ(xorSettingWrites(run.fake), c.writes);
    }
}

TEST(TopwisdomSettings, ResolutionReadsBackAsWrittenAndNothingChangedSendsNothing)
{
    TopwisdomRun run(Personality::Topwisdom);
    ASSERT_TRUE(run.driver.WriteMachineSettings({}));
    EXPECT_TRUE(run.fake.packets().isEmpty());
    ASSERT_TRUE(run.driver.WriteMachineSettings({{0x000B, 25.6}}));
    EXPECT_EQ(quint32(run.fake.registerValue(0x000B)), 2560000000u);
    QMap<int, QVariant> values;
    ASSERT_TRUE(run.driver.ReadMachineSettings(values));
    EXPECT_DOUBLE_EQ(values.value(0x000B).toDouble(), 25.6);
    // 20 mm steps are 2e9 hundred-millionths of µm: more than the register holds.
    run.fake.clearRecord();
    EXPECT_FALSE(run.driver.WriteMachineSettings({{0x0209, 10.0}, {0x0021, 50.0}}));
    EXPECT_TRUE(run.fake.packets().isEmpty());
    EXPECT_TRUE(run.driver.MachineSettingsError().contains(QStringLiteral("\"X Step length (um)\"")));
}

TEST(TrocenSettings, OneRequestReadsTheTableAndTheLimitsFollow)
{
    TrocenRun run(Personality::Trocen);
    QMap<int, QVariant> values;
    ASSERT_TRUE(run.driver.ReadMachineSettings(values));
    ASSERT_EQ(run.fake.packets().size(), 1);
    EXPECT_EQ(run.fake.packets()[0].size(), 168); // four header bytes and 41 requests
    QList<MachineSettingRow> rows;
    run.driver.GetMachineSettingsList(rows);
    for (const MachineSettingRow& row : rows) {
        if (row.kind != MachineSettingRow::Header) {
            EXPECT_TRUE(values.contains(row.key)) << row.title.toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(values.value(0x0212).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(values.value(0x0021).toDouble(), 6.329114);
    EXPECT_EQ(values.value(0x00202000), QVariant(true));
    EXPECT_EQ(values.value(0x00201000), QVariant(false));

    MotionSimSettings motion;
    ASSERT_TRUE(run.driver.ReadMotionParams(motion));
    EXPECT_FLOAT_EQ(motion.maxSpeed.x, 500.0f);
    EXPECT_FLOAT_EQ(motion.maxSpeed.y, 400.0f);
    EXPECT_FLOAT_EQ(motion.rapidSpeed, 200.0f);
    EXPECT_FLOAT_EQ(motion.maxAccel.x, 3000.0f); // the cutting acceleration bounds X's 5000
    EXPECT_FLOAT_EQ(motion.maxAccel.y, 3000.0f);
    EXPECT_FLOAT_EQ(motion.scanAccel.x, 5000.0f); // engraving 6000, bounded by X's 5000
    EXPECT_FLOAT_EQ(motion.scanAccel.y, 5000.0f);
    EXPECT_FLOAT_EQ(motion.globalFactor, 0.8f);
}

TEST(TrocenSettings, ChangedValuesGoOutInOnePacketWhileIdle)
{
    struct Case {
        const char* what;
        QMap<int, QVariant> changed;
        WrittenPairs writes;
    };
    const QList<Case> cases = {
        {"tenths", {{0x0212, 2.5}}, {{0x0212, 25}}},
        {"millionths", {{0x0021, 6.35}}, {{0x0021, 6350000}}},
        {"two fields of the Y register",
         {{0x00302000, 0}, {0x00300200, 0}, {0x0030, 0x2200 | 0x5}},
         {{0x0030, 0x0005}}},
        {"nothing changed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrocenRun run(Personality::Trocen);
        ASSERT_TRUE(run.driver.WriteMachineSettings(c.changed));
        EXPECT_EQ(xorSettingWrites(run.fake), c.writes);
        // Two status queries, then the one packet.
        const QList<QByteArray> sent = run.sentWith(run.fake.personality() == Personality::Trocen ? 0x7D : 0x63);
        ASSERT_EQ(sent.size(), 3);
        EXPECT_TRUE(sent[2].startsWith(plainBytes("00000001")));
        EXPECT_EQ(sent[2].size(), 4 + 9 * c.writes.size());
    }
}

TEST(TrocenSettings, ABusyControllerIsNotWritten)
{
    TrocenRun run(Personality::Trocen);
    run.fake.setRegister(FakeXorDspController::kJobStatus, 1);
    EXPECT_FALSE(run.driver.WriteMachineSettings({{0x0212, 2.5}}));
    EXPECT_TRUE(xorSettingWrites(run.fake).isEmpty());
    EXPECT_EQ(run.fake.registerValue(0x0212), 10);
    // The second status query unanswered: nothing is written either.
    run.fake.setRegister(FakeXorDspController::kJobStatus, 0);
    run.fake.setAnswerLimit(1);
    EXPECT_FALSE(run.driver.WriteMachineSettings({{0x0212, 2.5}}));
    EXPECT_TRUE(xorSettingWrites(run.fake).isEmpty());
    run.fake.setAnswerLimit(-1);
    // A jerk limit of 3e6 mm/s³ is 3e9 thousandths: refused before the status is asked.
    run.fake.setRegister(FakeXorDspController::kJobStatus, 0);
    run.fake.clearRecord();
    EXPECT_FALSE(run.driver.WriteMachineSettings({{0x0214, 3000000.0}}));
    EXPECT_TRUE(run.fake.packets().isEmpty());
    EXPECT_TRUE(run.driver.MachineSettingsError().contains(QStringLiteral("\"Idle jerk limit (mm/s^3)\"")));
}
