#include "CoreGui/laser/dsp/RuidaFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "cutsettings/CutSetting.h"
#include "device/MotionSimSettings.h"
#include "job/JobTimeEstimator.h"
#include "device/ScanOffsetEntry.h"
#include "laser/dsp/DspValueEncoding.h"

#include <QPair>

#include <gtest/gtest.h>

namespace {

constexpr qint32 kCounters644xg = 0x65000000;  // model 5, rotary on Y
constexpr qint32 kCounters6445g = 0x72100000;  // model 13
constexpr qint32 kCounters644xgLy = 0x65170000; // model 6, rotary on U
constexpr qint32 kCountersKorun = 0x65290000;   // model 20

// The register writes the driver sent, in order.
QList<QPair<quint16, qint32>> countersWrites(const FakeRuidaController& fake)
{
    QList<QPair<quint16, qint32>> writes;
    for (const QByteArray& c : fake.commands()) {
        if (c.size() >= 14 && quint8(c[0]) == 0xDA && quint8(c[1]) == 0x01)
            writes.append({quint16((quint8(c[2]) << 8) | quint8(c[3])), decodePacked32(c, 4)});
    }
    return writes;
}

} // namespace

TEST(RuidaCounters, StatisticsListTheCountersAndTheFirmware)
{
    ConnectedRuida ruida(kCounters644xg);
    ruida.fake.setRegister(0x0401, 3725);
    ruida.fake.setRegister(0x0402, 7200);
    ruida.fake.setRegister(0x0403, 42);
    ruida.fake.setRegister(0x0408, 3723004);
    ruida.fake.setRegister(0x0411, 59);
    ruida.fake.setRegister(0x0423, 1234);
    ruida.fake.setRegister(0x0433, 567);
    ruida.fake.setTextRegister(0x057F, "RDC644XG-V5.1");
    QString text = QStringLiteral("Before\n");
    ASSERT_TRUE(ruida.driver.GetJobStatistics(text));
    EXPECT_EQ(text, QStringLiteral("Before\n"
                                   "Total 'on' time (HH:MM:SS): 1:02:05\n"
                                   "Total job processing time (HH:MM:SS): 2:00:00\n"
                                   "Previous job processing time (HH:MM:SS.msec): 1:02:03.  4\n"
                                   "Total job 'laser on' time (HH:MM:SS): 0:00:59\n"
                                   "Total job count: 42\n"
                                   "X Total travel (M): 1234\n"
                                   "Y Total travel (M): 567\n"
                                   "Mainboard firmware version: RDC644XG-V5.1"));
    // A controller that does not answer appends nothing.
    ruida.fake.setSilent(true);
    QString none;
    EXPECT_FALSE(ruida.driver.GetJobStatistics(none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(RuidaCounters, DurationsAreFormattedAsTheDialogsShowThem)
{
    EXPECT_EQ(Protocol_Ruida::formatHms(3725), QStringLiteral("1:02:05"));
    EXPECT_EQ(Protocol_Ruida::formatHms(59), QStringLiteral("0:00:59"));
    EXPECT_EQ(Protocol_Ruida::formatHms(360000), QStringLiteral("100:00:00"));
    EXPECT_EQ(Protocol_Ruida::formatDurationMs(59499), QStringLiteral("0:59"));
    EXPECT_EQ(Protocol_Ruida::formatDurationMs(59500), QStringLiteral("1:00"));
    EXPECT_EQ(Protocol_Ruida::formatDurationMs(3600000), QStringLiteral("1:00:00"));
}

TEST(RuidaRotary, SettingsLoadAndSaveOnTheModelsRotaryAxis)
{
    ConnectedRuida ruida(kCounters644xg);
    ruida.fake.setRegister(0x0226, 0x4 | 0x1);
    ruida.fake.setRegister(0x021F, 12345678);
    ruida.fake.setRegister(0x0221, 80500);
    bool enabled = false;
    int axis = 0;
    float pulses = 0.0f, diameter = 0.0f;
    ASSERT_TRUE(ruida.driver.LoadRotarySettings(&enabled, &axis, &pulses, &diameter));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(axis, 1);
    EXPECT_FLOAT_EQ(pulses, 12345.678f);
    EXPECT_FLOAT_EQ(diameter, 80.5f);

    ruida.fake.clearRecord();
    ASSERT_TRUE(ruida.driver.SaveRotarySettings(false, 1, 10000.0f, 1.005f));
    using W = QPair<quint16, qint32>;
    EXPECT_EQ(countersWrites(ruida.fake),
              (QList<W>{{0x0226, 0x4}, {0x021F, 10000000}, {0x0221, 1005}, {0x0207, 0}, {0x020B, 0}}));
    ruida.fake.clearRecord();
    ASSERT_TRUE(ruida.driver.SetRotaryEnabled(true));
    EXPECT_EQ(countersWrites(ruida.fake), (QList<W>{{0x0226, 0x5}, {0x0207, 0}, {0x020B, 0}}));
    ASSERT_TRUE(ruida.driver.GetRotaryEnabled(&enabled));
    EXPECT_TRUE(enabled);
    // Pulses the register cannot hold send nothing.
    ruida.fake.clearRecord();
    EXPECT_FALSE(ruida.driver.SaveRotarySettings(true, 1, 3000000.0f, 50.0f));
    EXPECT_TRUE(countersWrites(ruida.fake).isEmpty());
}

TEST(RuidaRotary, TheUAxisModelsRefuseAnotherAxisAndReadTheClosingRegistersFirst)
{
    ConnectedRuida ruida(kCounters644xgLy);
    EXPECT_FALSE(ruida.driver.SaveRotarySettings(true, 1, 10000.0f, 50.0f));
    EXPECT_TRUE(ruida.fake.commands().isEmpty());
    ASSERT_TRUE(ruida.driver.SaveRotarySettings(true, 3, 10000.0f, 50.0f));
    const QList<quint16> reads = ruida.fake.registerReads();
    const qsizetype first = reads.indexOf(0x0207);
    ASSERT_GE(first, 0);
    EXPECT_EQ(reads.value(first + 1), 0x020B);
    EXPECT_EQ(ruida.fake.registerValue(0x0226) & 1, 1);
}

TEST(RuidaScanOffsets, TheHeaderSaysWhetherATableIsThere)
{
    struct Case {
        qint32 hardwareId;
        qint32 header;
        bool table;
    };
    const QList<Case> cases = {
        {kCounters6445g, qint32(0x77885503), true},
        {kCounters6445g, 0x00000003, false},
        {kCountersKorun, qint32(0x77885503), true},
        {kCountersKorun, 0x00000003, true},
        {kCounters6445g, qint32(0x77885511), false}, // 17 entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.header, 16).toStdString());
        ConnectedRuida ruida(c.hardwareId);
        ruida.fake.setRegister(0x0544, c.header);
        EXPECT_EQ(ruida.driver.SupportsScanOffsets(0), c.table);
        QList<ScanOffsetEntry> entries;
        EXPECT_EQ(ruida.driver.ReadScanOffsets(entries, 0), c.table);
        if (c.table) {
            EXPECT_EQ(entries.size(), 3);
        }
    }
    // Never while a job runs.
    ConnectedRuida busy(kCounters6445g);
    busy.fake.setRegister(0x0544, qint32(0x77885503));
    busy.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning);
    EXPECT_FALSE(busy.driver.SupportsScanOffsets(0));
}

TEST(RuidaScanOffsets, ATableWrittenToAnyModelReadsBackWhole)
{
    for (const qint32 hardwareId : {kCounters6445g, kCountersKorun}) {
        ConnectedRuida ruida(hardwareId);
        const QList<ScanOffsetEntry> table = {{100.0f, -0.5f, 0.25f}, {300.0f, 0.1f, -0.02f}, {1.005f, 0.0f, 0.0f}};
        ASSERT_TRUE(ruida.driver.WriteScanOffsets(table, 1));
        const QList<QPair<quint16, qint32>> writes = countersWrites(ruida.fake);
        ASSERT_EQ(writes.size(), 1 + 2 * 3 + 2);
        EXPECT_EQ(writes[0], (QPair<quint16, qint32>{0x0800, qint32(0x77885503)}));
        EXPECT_EQ(writes[1], (QPair<quint16, qint32>{0x0801, 100000}));
        EXPECT_EQ(writes[2], (QPair<quint16, qint32>{0x0811, qint32(0xFE0C00FA)}));
        EXPECT_EQ(writes[5], (QPair<quint16, qint32>{0x0803, 1005}));
        QList<ScanOffsetEntry> back;
        ASSERT_TRUE(ruida.driver.ReadScanOffsets(back, 1));
        EXPECT_EQ(back, table);
    }
}

TEST(RuidaScanOffsets, AtMostSixteenEntriesAreWrittenAndCounted)
{
    ConnectedRuida ruida(kCounters6445g);
    QList<ScanOffsetEntry> table;
    for (int i = 0; i < 20; ++i)
        table.append({float(10 * (i + 1)), float(i) / 1000.0f, -float(i) / 1000.0f});
    ASSERT_TRUE(ruida.driver.WriteScanOffsets(table, 0));
    EXPECT_EQ(ruida.fake.registerValue(0x0544), qint32(0x77885510));
    QList<ScanOffsetEntry> back;
    ASSERT_TRUE(ruida.driver.ReadScanOffsets(back, 0));
    EXPECT_EQ(back, table.mid(0, 16));
}

TEST(RuidaMotion, TheLimitsComeFromTheSettingsTable)
{
    for (const int factor : {100, 50}) {
        SCOPED_TRACE(factor);
        ConnectedRuida ruida(kCounters644xg);
        ruida.fake.setRegister(0x021A, factor);
        MotionSimSettings motion;
        motion.cornerTolerance = 0.5f; // not the controller's: back to its default
        ASSERT_TRUE(ruida.driver.ReadMotionParams(motion));
        const float share = float(factor) / 100.0f;
        EXPECT_FLOAT_EQ(motion.maxSpeed.x, 500.0f);
        EXPECT_FLOAT_EQ(motion.maxSpeed.y, 400.0f);
        EXPECT_FLOAT_EQ(motion.rapidSpeed, 200.0f);
        EXPECT_FLOAT_EQ(motion.maxAccel.x, 3000.0f * share); // the cutting 3000 bounds X's 5000
        EXPECT_FLOAT_EQ(motion.maxAccel.y, 3000.0f * share);
        EXPECT_FLOAT_EQ(motion.maxAccel.z, 1000.0f * share);
        EXPECT_FLOAT_EQ(motion.scanAccel.x, 5000.0f * 0.925f); // engraving 10000, bounded by X's 5000
        EXPECT_FLOAT_EQ(motion.scanAccel.y, 5000.0f * 0.925f); // engraving 8000, bounded by Y's 5000
        EXPECT_FLOAT_EQ(motion.globalFactor, 1.0f);
        EXPECT_FLOAT_EQ(motion.cornerTolerance, MotionSimSettings().cornerTolerance);
    }
}

// The time estimate takes the rates the driver last read, with what was
// written since, without asking the controller again; a new connection
// forgets them. A 100 mm line at 100 mm/s runs at X's maximum speed.
TEST(RuidaMotion, TheEstimateFollowsTheRegistersRead)
{
    ConnectedRuida ruida(kCounters644xg);
    MotionSimSettings known;
    EXPECT_FALSE(ruida.driver.KnownMotionParams(known)) << "nothing read yet";
    const auto estimate = [&](const MotionSimSettings& rates) {
        LayerRecord record;
        CutSetting layer;
        layer.setLayer(&record);
        layer.Params().type = CutType_Cut;
        layer.Params().speed = 100.0f;
        const std::unique_ptr<PathShape> line = pathfix::polyline({{0, 0}, {100, 0}}, false);
        JobTimeEstimator estimator;
        estimator.useControllerMotion(rates);
        estimator.addPath(line.get(), &layer);
        return estimator.estimate();
    };
    ruida.fake.setRegister(0x0023, 20000); // X's maximum speed, 20 mm/s in thousandths
    QMap<int, QVariant> values;
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(values));
    const qsizetype reads = ruida.fake.registerReads().size();
    ASSERT_TRUE(ruida.driver.KnownMotionParams(known));
    EXPECT_EQ(ruida.fake.registerReads().size(), reads) << "read from what the driver holds";
    EXPECT_FLOAT_EQ(known.maxSpeed.x, 20.0f);
    EXPECT_FLOAT_EQ(known.maxAccel.x, 3000.0f);
    EXPECT_NEAR(estimate(known), 100.0f / 20.0f + 20.0f / 3000.0f, 1e-3f);

    ASSERT_TRUE(ruida.driver.WriteMachineSettings({{0x0023, 50.0}}));
    ASSERT_TRUE(ruida.driver.KnownMotionParams(known));
    EXPECT_FLOAT_EQ(known.maxSpeed.x, 50.0f);
    EXPECT_NEAR(estimate(known), 100.0f / 50.0f + 50.0f / 3000.0f, 1e-3f);

    ASSERT_TRUE(ruida.driver.Connect());
    EXPECT_FALSE(ruida.driver.KnownMotionParams(known)) << "another controller may answer now";
}
