#include "app/prefs/SettingsFolderFixture.h"

#include "prefs/PreferencesSession.h"
#include "prefs/PrefsBackupHandler.h"

using PreferencesSessionTest = SettingsFolderFixture;

TEST_F(PreferencesSessionTest, LoadsAtStartAndSavesWithABackupAtTheEnd)
{
    prefs.reset(); // the session brings its own global record
    writeTestFile(prefsPath(), fontDocument("Stored"));
    writeTestFile(path("backup/loose.ini"), "old layout");
    {
        PreferencesSession session;
        ASSERT_EQ(globalPreferences(), &session.preferences());
        EXPECT_EQ(session.preferences().DefaultFontName, "Stored");
        EXPECT_TRUE(QFileInfo::exists(path("backup/legacy/loose.ini")));
        session.preferences().DefaultFontName = "Changed";
    }
    EXPECT_EQ(globalPreferences(), nullptr);
    EXPECT_TRUE(readTestFile(prefsPath()).contains("\"Changed\""));
    const QFileInfoList backups = PrefsBackupHandler().backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readTestFile(backups.first().absoluteFilePath()), fontDocument("Stored"));
}
