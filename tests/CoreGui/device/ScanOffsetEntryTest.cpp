#include "device/ScanOffsetEntry.h"

#include <gtest/gtest.h>

#include <QJsonArray>

TEST(ScanOffsetTable, ReadsObjectsInFileOrder)
{
    const QJsonObject device{{"ReverseIntervals", QJsonArray{QJsonObject{{"Speed", 300}, {"LineShift", 0.1}, {"StartAdjust", -0.5}}, 4,
                                                            QJsonObject{{"Speed", 100}, {"LineShift", "x"}, {"StartAdjust", 1e300}}}}};
    ScanOffsetTable table;
    readScanOffsetTable(device, "ReverseIntervals", table);
    EXPECT_EQ(table, (ScanOffsetTable{{300.0f, 0.1f, -0.5f}, {100.0f, 0.0f, 0.0f}}));
}

TEST(ScanOffsetTable, MissingKeyKeepsTableEmptyArrayEmptiesIt)
{
    ScanOffsetTable table{{100.0f, 0.2f, 0.0f}};
    readScanOffsetTable(QJsonObject{{"ReverseIntervals", "no"}}, "ReverseIntervals", table);
    EXPECT_EQ(table.size(), 1);
    readScanOffsetTable(QJsonObject{{"ReverseIntervals", QJsonArray{}}}, "ReverseIntervals", table);
    EXPECT_TRUE(table.isEmpty());

    QJsonObject written;
    writeScanOffsetTable(table, written, "ReverseIntervals");
    EXPECT_FALSE(written.contains("ReverseIntervals"));
}

TEST(ScanOffsetTable, RoundTripsFloatsExactly)
{
    const ScanOffsetTable table{{13.333333f, 0.1f, 0.7f}, {500.0f, -0.033f, 1e-3f}};
    QJsonObject device;
    writeScanOffsetTable(table, device, "ReverseIntervals2");
    ScanOffsetTable read;
    readScanOffsetTable(device, "ReverseIntervals2", read);
    EXPECT_EQ(read, table);
}

// A ".qvso" file gives its table or nothing; damaged JSON says why.
TEST(ScanOffsetsFile, GivesTheTableOfAFileAndNothingForOtherFiles)
{
    const struct {
        const char* bytes;
        std::optional<ScanOffsetTable> table;
        bool saysWhy;
    } cases[] = {
        {R"({"ScanOffsets": [{"Speed": 20, "LineShift": 0.5}, {"LineShift": 9}, 7, {"Speed": "x"}]})",
         ScanOffsetTable{{20.0f, 0.5f, 0.0f}}, false},
        {R"({"ScanOffsets": []})", ScanOffsetTable{}, false},
        {R"({"ScanOffsets": {"Speed": 20}})", std::nullopt, false},
        {R"({"Other": []})", std::nullopt, false},
        {R"([{"Speed": 20}])", std::nullopt, false},
        {R"({"ScanOffsets": [)", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        QString why;
        EXPECT_EQ(readScanOffsetsFile(c.bytes, why), c.table);
        EXPECT_EQ(!why.isEmpty(), c.saysWhy) << why.toStdString();
    }
}

TEST(ScanOffsetsFile, AWrittenTableReadsBackExactly)
{
    const ScanOffsetTable table{{13.333333f, 0.1f, 0.7f}, {500.0f, -0.033f, 1e-3f}, {500.0f, 0.0f, -2.5f}};
    QString why;
    EXPECT_EQ(readScanOffsetsFile(scanOffsetsFileBytes(table), why), table);
    EXPECT_EQ(readScanOffsetsFile(scanOffsetsFileBytes({}), why), ScanOffsetTable{});
}
