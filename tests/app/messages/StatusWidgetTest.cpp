#include "messages/StatusWidget.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(StatusWidget, ShowsTheLevelsIconAndKeepsItForUnknownLevels)
{
    StatusWidget status;
    EXPECT_TRUE(status.iconLabel()->pixmap().isNull());

    status.setStatus("Invalid IP Address/Hostname", StatusWidget::Warning);
    const QPixmap warning = status.iconLabel()->pixmap();
    ASSERT_FALSE(warning.isNull());
    EXPECT_EQ(warning.size(), QSize(20, 20));
    // The dark warning variant, which reads on the light status line.
    const QPixmap dark = QPixmap(":/res/icons/icoAlertWarning-Black64.png")
                             .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(warning.toImage(), dark.toImage());
    EXPECT_EQ(status.textLabel()->text(), "Invalid IP Address/Hostname");
    EXPECT_TRUE(status.textLabel()->font().bold());

    status.setStatus("Connected", 7);
    EXPECT_EQ(status.iconLabel()->pixmap().cacheKey(), warning.cacheKey());
    EXPECT_EQ(status.textLabel()->text(), "Connected");

    status.setStatus("Connected", StatusWidget::Success);
    EXPECT_NE(status.iconLabel()->pixmap().cacheKey(), warning.cacheKey());
    EXPECT_FALSE(status.iconLabel()->pixmap().isNull());
}
