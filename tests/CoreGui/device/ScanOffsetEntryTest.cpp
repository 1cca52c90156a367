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
