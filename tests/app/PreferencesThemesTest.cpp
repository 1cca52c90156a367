#include "app/PreferencesFixture.h"

#include "MessageCapture.h"
#include "app/prefs/FakePreferencesShell.h"

#include <QDir>
#include <QFile>

// The theme list and the theme selection file, with the theme object's part
// played by a fake shell: a user theme file's name is its first line.

namespace {

// A user theme file's name is its first line. Only the user's files here:
// the compiled-in themes are named by the theme object, whose tests cover them.
class FirstLineShell : public FakePreferencesShell
{
public:
    QString themeName(const QString& file) const override
    {
        if (file.startsWith(QLatin1Char(':')))
            return QString();
        QFile theme(file);
        return theme.open(QIODevice::ReadOnly) ? QString::fromUtf8(theme.readLine()).trimmed() : QString();
    }
};

class PreferencesThemes : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        themes = path(QStringLiteral("settings/themes"));
        shell.folder = themes;
        shell.currentName = QStringLiteral("Dark");
        // The fixture's set-up took every shell out.
        setPreferencesShell(&shell);
    }

    void addTheme(const QString& file, const QByteArray& name)
    {
        ASSERT_TRUE(QDir().mkpath(themes));
        QFile theme(themes + QLatin1Char('/') + file);
        ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
        theme.write(name + "\n{}");
    }

    QByteArray selection() const
    {
        QFile file(themes + QStringLiteral("/theme.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QString themes;
    FirstLineShell shell;
};

} // namespace

TEST_F(PreferencesThemes, ListStartsWithTheSystemThemeAndTheFirstFileOfANameWins)
{
    EXPECT_EQ(prefs->availableThemes(), QStringList{prefs->systemThemeName}); // no folder yet
    addTheme(QStringLiteral("ocean.json"), "Ocean");
    addTheme(QStringLiteral("ocean-copy.json"), "Ocean");
    addTheme(QStringLiteral("notes.txt"), "Notes");
    const QStringList names = prefs->availableThemes();
    EXPECT_EQ(names, (QStringList{prefs->systemThemeName, QStringLiteral("Ocean")}));
    EXPECT_EQ(prefs->themePaths.value(prefs->systemThemeName), QStringLiteral("SYSTEM"));
    EXPECT_TRUE(prefs->themePaths.value(QStringLiteral("Ocean")).startsWith(themes + QStringLiteral("/ocean")));
}

TEST_F(PreferencesThemes, SelectionFileFollowsTheChoice)
{
    addTheme(QStringLiteral("ocean.json"), "Ocean");
    prefs->setTheme(QStringLiteral("Ocean"));
    EXPECT_TRUE(prefs->themeChosen);
    EXPECT_EQ(prefs->ThemeName, QStringLiteral("Ocean"));
    EXPECT_EQ(selection(), (themes + QStringLiteral("/ocean.json")).toUtf8()); // no line end

    prefs->setTheme(QStringLiteral("Missing"));
    EXPECT_EQ(prefs->ThemeName, QStringLiteral("Ocean")); // unlisted: nothing else changes

    prefs->setTheme(prefs->systemThemeName);
    EXPECT_EQ(prefs->ThemePath, QStringLiteral("SYSTEM"));
    EXPECT_EQ(selection(), QByteArray("(none)"));
}

TEST_F(PreferencesThemes, AnUnwritableSelectionIsReportedAndLeftAlone)
{
    addTheme(QStringLiteral("ocean.json"), "Ocean");
    ASSERT_TRUE(QDir().mkpath(themes + QStringLiteral("/theme.ini"))); // a folder in the file's place
    MessageCapture capture;
    prefs->setTheme(QStringLiteral("Ocean"));
    EXPECT_EQ(prefs->ThemeName, QStringLiteral("Ocean"));
    EXPECT_TRUE(capture.messages().join('\n').contains("Couldn't write the theme selection"));
    EXPECT_TRUE(QFileInfo(themes + QStringLiteral("/theme.ini")).isDir());
}

TEST_F(PreferencesThemes, DisplayName)
{
    EXPECT_EQ(prefs->themeDisplayName(), prefs->systemThemeName); // current theme not shell.applied
    shell.applied = true;
    EXPECT_EQ(prefs->themeDisplayName(), QStringLiteral("Dark"));
    shell.currentName = QStringLiteral("System");
    EXPECT_EQ(prefs->themeDisplayName(), prefs->systemThemeName); // renamed to the translated name
    EXPECT_EQ(shell.currentName, prefs->systemThemeName);
    addTheme(QStringLiteral("ocean.json"), "Ocean");
    prefs->setTheme(QStringLiteral("Ocean"));
    EXPECT_EQ(prefs->themeDisplayName(), QStringLiteral("Ocean"));
}
