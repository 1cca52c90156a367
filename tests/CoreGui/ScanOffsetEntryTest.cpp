#include "ScanOffsetEntry.h"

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

TEST(ScanOffsetTable, OffsetsInterpolateBetweenAndBeyondTheRows)
{
    const ScanOffsetTable table{{2000.0f, 0.4f, 0.3f}, {1000.0f, 0.2f, 0.1f}};
    const struct {
        float speed, shift, adjust;
    } cases[] = {{1500, 0.3f, 0.2f}, {3000, 0.6f, 0.5f}, {500, 0.1f, 0.0f}, {2000, 0.4f, 0.3f}};
    for (const auto& c : cases) {
        const ScanOffsetEntry e = scanOffsetAt(table, c.speed);
        EXPECT_FLOAT_EQ(e.Speed, c.speed);
        EXPECT_NEAR(e.LineShift, c.shift, 1e-5f) << c.speed;
        EXPECT_NEAR(e.StartAdjust, c.adjust, 1e-5f) << c.speed;
    }
    // Below the slowest row a zero there stays zero.
    const ScanOffsetEntry zero = scanOffsetAt({{1000.0f, 0.0f, 0.1f}, {2000.0f, 0.4f, 0.3f}}, 500.0f);
    EXPECT_EQ(zero.LineShift, 0.0f);
    EXPECT_NEAR(zero.StartAdjust, 0.0f, 1e-6f);
    EXPECT_EQ(scanOffsetAt({{1000.0f, 0.2f, 0.1f}}, 5000.0f), (ScanOffsetEntry{5000.0f, 0.2f, 0.1f}));
    EXPECT_EQ(scanOffsetAt({}, 70.0f), (ScanOffsetEntry{70.0f, 0.0f, 0.0f}));
}
