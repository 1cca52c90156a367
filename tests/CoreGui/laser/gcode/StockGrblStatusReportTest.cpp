#include "FakeGcodeController.h"
#include "PtyPeer.h"
#include "laser/gcode/GCodeStatusReports.h"

// A stock Grbl 1.1h board adds the work offset (WCO) and the overrides (Ov)
// to its status reports only now and then: the first report after a start
// carries the offset and the next the overrides; then every 10th report each
// while idle, the offset every 30th and the overrides every 20th while busy,
// and either at once after it changed. The fake counts as the firmware does,
// and the status parser keeps both positions known between offsets.
namespace {
class StockGrblReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.useStockGrbl();
        ASSERT_TRUE(fake.start());
        ASSERT_TRUE(port.open(fake.devicePath()));
    }

    // Asks "?" and gives the report, past the start's listing and greeting.
    QByteArray report()
    {
        EXPECT_TRUE(port.writeAll("?"));
        for (QByteArray line = port.readLine(); !line.isEmpty(); line = port.readLine())
            if (line.startsWith('<'))
                return line.trimmed();
        ADD_FAILURE() << "no status report";
        return {};
    }

    void send(const QByteArray& line)
    {
        ASSERT_TRUE(port.writeAll(line + '\n'));
        for (QByteArray answer = port.readLine(); answer.trimmed() != "ok"; answer = port.readLine())
            ASSERT_FALSE(answer.isEmpty()) << "no answer to " << line.constData();
    }

    // Which of the next `count` reports carry the field, counted from 1.
    QList<int> reportsWith(const QByteArray& field, int count, QList<QByteArray>* reports = nullptr)
    {
        QList<int> numbers;
        for (int i = 1; i <= count; ++i) {
            const QByteArray line = report();
            if (reports)
                reports->append(line);
            if (line.contains("|" + field + ":"))
                numbers.append(i);
        }
        return numbers;
    }

    FakeGcodeController fake;
    PtyPeer port;
};
} // namespace

TEST_F(StockGrblReports, OffsetAndOverridesComeNowAndThenAsTheFirmwareCountsThem)
{
    QList<QByteArray> idle;
    const QList<int> offsets = reportsWith("WCO", 21, &idle);
    EXPECT_EQ(offsets, (QList<int>{1, 11, 21}));
    EXPECT_EQ(idle.first(), "<Idle|MPos:0.000,0.000,0.000|FS:0,0|Pn:PXYZRHS|WCO:0.000,0.000,0.000>");
    EXPECT_EQ(idle.at(1), "<Idle|MPos:0.000,0.000,0.000|FS:0,0|Pn:PXYZRHS|Ov:100,100,100>");
    EXPECT_EQ(idle.at(2), "<Idle|MPos:0.000,0.000,0.000|FS:0,0|Pn:PXYZRHS>");
    QList<int> overrides;
    for (int i = 0; i < idle.size(); ++i)
        if (idle.at(i).contains("|Ov:"))
            overrides.append(i + 1);
    EXPECT_EQ(overrides, (QList<int>{2, 12})) << "the overrides follow the report that carried the offset";

    send("G92 X0");
    EXPECT_TRUE(report().contains("|WCO:")) << "a new work offset is shown at once";
    send("M4 S0");
    const QList<QByteArray> afterSpindle{report(), report()};
    EXPECT_TRUE(afterSpindle.at(0).contains("|Ov:100,100,100|A:C") || afterSpindle.at(1).contains("|Ov:100,100,100|A:C"))
        << "the overrides and the spindle follow a spindle change";

    // Busy: the offset comes every 30th report and the overrides every 20th.
    fake.setStatusReport("<Run|MPos:0.000,0.000,0.000|FS:600,0|Pn:PXYZRHS>");
    reportsWith("WCO", 40); // to a fresh busy count
    QList<QByteArray> busy;
    const QList<int> busyOffsets = reportsWith("WCO", 60, &busy);
    ASSERT_EQ(busyOffsets.size(), 2);
    EXPECT_EQ(busyOffsets.at(1) - busyOffsets.at(0), 30);
    QList<int> busyOverrides;
    for (int i = 0; i < busy.size(); ++i)
        if (busy.at(i).contains("|Ov:"))
            busyOverrides.append(i + 1);
    ASSERT_GE(busyOverrides.size(), 2);
    EXPECT_EQ(busyOverrides.at(1) - busyOverrides.at(0), 20);

    port.writeAll("\x18"); // a reset starts the counts afresh
    fake.setStatusReport("<Idle|MPos:0.000,0.000,0.000|FS:0,0|Pn:PXYZRHS>");
    EXPECT_TRUE(report().contains("|WCO:"));
}

TEST_F(StockGrblReports, TheParserKeepsBothPositionsBetweenOffsets)
{
    fake.setStatusReport("<Idle|MPos:12.500,20.000,0.000|FS:0,0|Pn:PXYZRHS>");
    GrblPositionRecords records;
    for (int i = 1; i <= 12; ++i) {
        const QByteArray line = report();
        const GrblReportResult result = parseGrblStatusReport(line, records, false);
        EXPECT_EQ(result.state, 1) << line.constData();
        EXPECT_TRUE(result.machine) << line.constData();
        EXPECT_TRUE(result.work) << "the work position follows from the offset last reported: " << line.constData();
        EXPECT_EQ(result.workOffset, line.contains("|WCO:")) << line.constData();
        EXPECT_FLOAT_EQ(records.work.values[0], 12.5f);
        EXPECT_FLOAT_EQ(records.work.values[1], 20.0f);
    }
}
