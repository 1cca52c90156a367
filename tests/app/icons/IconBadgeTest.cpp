#include "icons/IconBadge.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {
QPixmap solid(int side, Qt::GlobalColor colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}
} // namespace

TEST(IconBadge, BadgeCoversTheLowerLeftQuarterInEveryMode)
{
    QIcon icon(solid(128, Qt::red));
    overlayIconBadgePixmap(icon, solid(40, Qt::blue));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) { // the style tints Selected
        const QImage image = icon.pixmap(QSize(128, 128), 1.0, mode).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(128, 128));
        EXPECT_EQ(image.pixel(5, 123), qRgb(0, 0, 255)) << mode;  // lower left
        EXPECT_EQ(image.pixel(60, 68), qRgb(0, 0, 255)) << mode;  // just below and left of the centre
        EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << mode;
        EXPECT_EQ(image.pixel(123, 123), qRgb(255, 0, 0)) << mode;
        EXPECT_EQ(image.pixel(68, 60), qRgb(255, 0, 0)) << mode;
    }
}
