// The desktop theme's icon standing in for a program file: it draws what
// QIcon::fromTheme draws, keeps its name through a stream and a copy, ignores
// later files, and is found by the program's published table.
#include "DesktopIconEngine.h"
#include "IconTheme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QStandardPaths>
#include <QVariant>

#include <memory>

namespace {

class DesktopIconEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTheme = QIcon::themeName();
        savedPaths = QIcon::themeSearchPaths();
        // The program puts the system's icon folders on the path (the
        // offscreen platform names none).
        QIcon::setThemeSearchPaths(savedPaths + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                                          QStringLiteral("icons"),
                                                                          QStandardPaths::LocateDirectory));
        QIcon::setThemeName(QStringLiteral("breeze"));
        ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("document-save"))) << "Breeze is not installed";
    }
    void TearDown() override
    {
        QIcon::setThemeName(savedTheme);
        QIcon::setThemeSearchPaths(savedPaths);
        qApp->setProperty(desktopIconNamesProperty, QVariant());
    }

    static QImage drawn(QIconEngine& engine)
    {
        return engine.pixmap(QSize(22, 22), QIcon::Normal, QIcon::Off).toImage();
    }

    QString savedTheme;
    QStringList savedPaths;
};

} // namespace

TEST_F(DesktopIconEngineTest, DrawsTheThemesIconAndKeepsItsNameThroughStreamAndCopy)
{
    DesktopIconEngine engine(QStringLiteral("document-save"));
    const QImage theme = QIcon::fromTheme(QStringLiteral("document-save")).pixmap(22, 22).toImage();
    EXPECT_FALSE(engine.isNull());
    EXPECT_EQ(engine.iconName(), QStringLiteral("document-save"));
    EXPECT_EQ(drawn(engine), theme);
    EXPECT_EQ(engine.actualSize(QSize(22, 22), QIcon::Normal, QIcon::Off), QSize(22, 22));

    // A checked-state file the form adds changes nothing.
    engine.addFile(QStringLiteral(":/no/such/file.png"), QSize(), QIcon::Normal, QIcon::On);
    EXPECT_EQ(engine.pixmap(QSize(22, 22), QIcon::Normal, QIcon::On).toImage(), theme);

    const std::unique_ptr<QIconEngine> copy(engine.clone());
    EXPECT_EQ(copy->iconName(), QStringLiteral("document-save"));
    EXPECT_EQ(drawn(*copy), theme);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(engine.write(out));
    DesktopIconEngine read(QStringLiteral("edit-undo"));
    QDataStream in(bytes);
    ASSERT_TRUE(read.read(in));
    EXPECT_EQ(read.iconName(), QStringLiteral("document-save"));
    EXPECT_EQ(drawn(read), theme);
    // An empty or cut stream is refused.
    QDataStream nothing(QByteArray{});
    EXPECT_FALSE(read.read(nothing));
}

TEST_F(DesktopIconEngineTest, TheProgramsTableNamesTheThemeIconOfAFile)
{
    const QString save = QStringLiteral(":/res/icons/save-128.png");
    EXPECT_TRUE(publishedDesktopIconName(save).isEmpty()); // nothing published
    qApp->setProperty(desktopIconNamesProperty, QVariantHash{{save, QStringLiteral("document-save")}});
    EXPECT_EQ(publishedDesktopIconName(save), QStringLiteral("document-save"));
    EXPECT_TRUE(publishedDesktopIconName(QStringLiteral(":/res/icons/focus.png")).isEmpty());
    EXPECT_TRUE(publishedDesktopIconName(QString()).isEmpty());
}
