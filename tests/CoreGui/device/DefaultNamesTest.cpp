#include "device/DefaultNames.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(DefaultNames, AlignmentAndCalibrationNames)
{
    const QDateTime when(QDate(2026, 12, 15), QTime(16, 23, 41));
    struct Case { QString actual; const char* expected; };
    const Case cases[] = {
        {defaultAlignmentName(1, 150, when), "Overview_150mm_2026-12-15_16-23"},
        {defaultAlignmentName(2, 150.6, when), "Head Mounted_151mm_2026-12-15_16-23"},
        {defaultAlignmentName(0, 0.4, when), "Unknown Mounting Type_0mm_2026-12-15_16-23"},
        {defaultCalibrationName(false, 0.5f, when), "standard_0.50_2026-12-15_16-23"},
        {defaultCalibrationName(true, 1.2345f, when), "fisheye_1.23_2026-12-15_16-23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));

    // Without a time given, the current local time.
    EXPECT_TRUE(QRegularExpression("^Overview_5mm_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d$")
                    .match(defaultAlignmentName(1, 5))
                    .hasMatch());
}
