#include "camera/wizards/ThemedPicture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ThemedPicture, DarkWindowsGetTheDarkDrawingOnlyWhereOneExists)
{
    QTemporaryDir dir;
    const QString both = dir.filePath("mount.png");
    const QString lightOnly = dir.filePath("board.png");
    touch(both);
    touch(dir.filePath("mount_dark.png"));
    touch(lightOnly);

    EXPECT_EQ(themedPicturePath(both, false), both);
    EXPECT_EQ(themedPicturePath(both, true), dir.filePath("mount_dark.png"));
    EXPECT_EQ(themedPicturePath(lightOnly, true), lightOnly);
}

TEST(ThemedPicture, APaletteIsDarkByItsWindowColour)
{
    EXPECT_TRUE(isDarkPalette(QPalette(QColor(40, 40, 40))));
    EXPECT_FALSE(isDarkPalette(QPalette(QColor(240, 240, 240))));
}
