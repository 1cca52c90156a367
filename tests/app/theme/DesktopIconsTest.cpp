// The standard icons the desktop's icon theme draws for the program: the
// table against the installed Breeze themes, and the theme each program
// theme chooses.
#include "ThemeFixture.h"

#include "iconthemer/IconTheme.h"
#include "theme/DesktopIcons.h"
#include "commands/CommandIcons.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QSet>

namespace {

using DesktopIcons = ThemeFixture;

// The icon names an installed theme itself (not through the themes it
// inherits) draws at tool bar sizes, 16 or 22 pixels.
QSet<QString> toolBarIconsOf(const QString& theme)
{
    QSet<QString> names;
    for (const QString& root : QIcon::themeSearchPaths()) {
        QDirIterator it(root + QLatin1Char('/') + theme, {QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString size = file.dir().dirName();
            if (size == QLatin1String("16") || size == QLatin1String("22"))
                names.insert(file.completeBaseName());
        }
    }
    return names;
}

// The mean lightness (0 to 255) of the icon's opaque pixels.
int inkLightness(const QIcon& icon)
{
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > 200) {
                sum += pixel.lightness();
                ++count;
            }
    EXPECT_GT(count, 0) << icon.name().toStdString();
    return count ? int(sum / count) : -1;
}

} // namespace

TEST_F(DesktopIcons, EveryListedIconIsOursAndBothBreezeThemesDrawItsName)
{
    applyDesktopIconTheme(false); // puts the system's icon folders on the search path
    const QSet<QString> light = toolBarIconsOf(QLatin1String(lightDesktopIconTheme));
    const QSet<QString> dark = toolBarIconsOf(QLatin1String(darkDesktopIconTheme));
    ASSERT_FALSE(light.isEmpty()) << "Breeze is not installed (scripts/install-deps)";
    ASSERT_GE(desktopIconNames().size(), 60);
    for (auto it = desktopIconNames().cbegin(); it != desktopIconNames().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString() + " " + it.value().toStdString());
        // Our own drawing stands in wherever the theme is missing.
        EXPECT_FALSE(QImage(it.key()).isNull());
        EXPECT_TRUE(light.contains(it.value()));
        EXPECT_TRUE(dark.contains(it.value()));
    }
    EXPECT_EQ(desktopIconName(QStringLiteral(":/res/icons/save-128.png")), QStringLiteral("document-save"));
    // Laser commands have no standard icon: ours.
    EXPECT_TRUE(desktopIconName(QStringLiteral(":/res/icons/focus.png")).isEmpty());
}

TEST_F(DesktopIcons, TheProgramThemeChoosesBreezeOrBreezeDarkAndPublishesTheTable)
{
    Core_Theme dark(QString::fromLatin1(Core_Theme::builtInDarkPath));
    dark.apply();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze-dark"));
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("breeze"));
    const QVariantHash published = qApp->property(desktopIconNamesProperty).toHash();
    EXPECT_EQ(published.size(), desktopIconNames().size());
    EXPECT_EQ(published.value(QStringLiteral(":/res/icons/undo-5-128.png")).toString(), QStringLiteral("edit-undo"));
    // Light lines for the dark window, dark lines for the light one.
    const QIcon save = QIcon::fromTheme(QStringLiteral("document-save"));
    EXPECT_GT(inkLightness(save), 180);

    Core_Theme light(QString::fromLatin1(Core_Theme::builtInLightPath));
    light.apply();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    EXPECT_LT(inkLightness(save), 80);
    EXPECT_TRUE(QIcon::themeSearchPaths().contains(QStringLiteral("/usr/share/icons")));
}

// A standard icon a row names is drawn by both Breeze themes themselves, so
// that the command keeps its picture in the dark theme.
TEST_F(DesktopIcons, EveryCommandsThemeNameIsInBothBreezeThemes)
{
    applyDesktopIconTheme(false); // puts the system's icon folders on the search path
    const QSet<QString> light = toolBarIconsOf(QLatin1String(lightDesktopIconTheme));
    const QSet<QString> dark = toolBarIconsOf(QLatin1String(darkDesktopIconTheme));
    ASSERT_FALSE(light.isEmpty()) << "Breeze is not installed (scripts/install-deps)";
    int named = 0;
    for (const auto& rows : {commandIcons(), viewToggleIcons()})
        for (const CommandIcon& row : rows) {
            if (!row.themeName)
                continue;
            SCOPED_TRACE(std::string(row.actionName) + " " + row.themeName);
            ++named;
            EXPECT_TRUE(light.contains(QLatin1String(row.themeName)));
            EXPECT_TRUE(dark.contains(QLatin1String(row.themeName)));
        }
    EXPECT_GE(named, 40);
}
