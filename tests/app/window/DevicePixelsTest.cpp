#include "widgets/DevicePixels.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(DevicePixels, ConversionsTruncateExceptTheRoundedSize)
{
    EXPECT_EQ(toDeviceSizeF(QPoint(101, 201), 1.5), QPoint(151, 301));
    EXPECT_EQ(toLogicalPoint(QPoint(151, 301), 1.5), QPoint(100, 200));
    EXPECT_EQ(toLogicalPoint(QPoint(-151, -1), 1.5), QPoint(-100, 0)) << "toward zero";
    EXPECT_EQ(toDeviceSizeRounded(QSize(3, 5), 1.5), QSize(5, 8));
    EXPECT_EQ(toDeviceSize(QSize(3, 5), 1.5), QSize(4, 7));
    EXPECT_EQ(toLogicalSize(QSize(151, 301), 1.5), QSize(100, 200));
    EXPECT_EQ(toDevicePixelsF(QPointF(1.5, 2.25), 2.0), QPointF(3.0, 4.5));
}

TEST(DevicePixels, RectanglesConvertTheirInclusiveCorners)
{
    const QRect device = toDeviceRect(QRect(0, 0, 100, 50), 1.25);
    EXPECT_EQ(device.topLeft(), QPoint(0, 0));
    EXPECT_EQ(device.bottomRight(), QPoint(123, 61));
    EXPECT_EQ(device.size(), QSize(124, 62));
    const QRect logical = toLogicalRect(QRect(QPoint(10, 20), QPoint(123, 61)), 1.25);
    EXPECT_EQ(logical, QRect(QPoint(8, 16), QPoint(98, 48)));
}

TEST(DevicePixels, ARatioNotAboveZeroMeansTheApplications)
{
    const double own = qApp->devicePixelRatio();
    for (double ratio : {0.0, -2.0}) {
        EXPECT_EQ(toDeviceSize(QSize(30, 50), ratio), toDeviceSize(QSize(30, 50), own)) << ratio;
        EXPECT_EQ(toDeviceSizeF(QPoint(30, 50), ratio), toDeviceSizeF(QPoint(30, 50), own)) << ratio;
        EXPECT_EQ(toDevicePixelsF(QPointF(3, 5), ratio), toDevicePixelsF(QPointF(3, 5), own)) << ratio;
        EXPECT_EQ(toDeviceRect(QRect(1, 2, 30, 50), ratio), toDeviceRect(QRect(1, 2, 30, 50), own)) << ratio;
        EXPECT_EQ(toLogicalPoint(QPoint(30, 50), ratio), toLogicalPoint(QPoint(30, 50), own)) << ratio;
        EXPECT_EQ(toLogicalSize(QSize(30, 50), ratio), toLogicalSize(QSize(30, 50), own)) << ratio;
        EXPECT_EQ(toLogicalRect(QRect(1, 2, 30, 50), ratio), toLogicalRect(QRect(1, 2, 30, 50), own)) << ratio;
    }
    EXPECT_EQ(toDeviceSizeRounded(QSize(3, 5), 0.0), QSize(0, 0)) << "the ratio is used as given";
}
