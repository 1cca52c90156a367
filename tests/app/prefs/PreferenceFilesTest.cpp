#include "app/prefs/SettingsFolderFixture.h"

#include "backups/BackupFolders.h"
#include "prefs/PreferenceFiles.h"
#include "prefs/PrefsBackupHandler.h"

#include "MessageCapture.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

// "prefs.ini" with its overlays, dated backups and the fall-back to them.

namespace {

using PreferenceFiles = SettingsFolderFixture;

const QDateTime saveTime(QDate(2030, 1, 2), QTime(3, 4, 5));

QStringList backupNames()
{
    QStringList names;
    for (const QFileInfo& file : PrefsBackupHandler().backups())
        names.append(file.fileName());
    return names;
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

TEST_F(PreferenceFiles, SavingKeepsAtMost250BackupsAndDropsTheOldest)
{
    struct Case {
        int present;
        int removed;
    };
    for (const Case c : {Case{260, 11}, Case{250, 1}, Case{249, 0}}) {
        QDir(path("backup")).removeRecursively();
        const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
        for (int i = 0; i < c.present; ++i)
            writeTestFile(backupPath(PrefsBackupHandler::backupName(first.addSecs(i))), "{}");
        writeTestFile(backupPath("notes.txt"), "not a backup");
        writeTestFile(prefsPath(), fontDocument("Before"));

        ASSERT_TRUE(savePreferencesWithBackup(*prefs, saveTime));

        const QStringList names = backupNames();
        EXPECT_EQ(names.size(), 250) << c.present;
        EXPECT_EQ(names.first(), PrefsBackupHandler::backupName(first.addSecs(c.removed))) << c.present;
        EXPECT_EQ(names.last(), "20300102_030405.qvprefs");
        EXPECT_EQ(readTestFile(backupPath(names.last())), fontDocument("Before"));
        EXPECT_EQ(modeOf(backupPath(names.last())), 0600);
        EXPECT_TRUE(QFileInfo::exists(backupPath("notes.txt")));
    }
}

TEST_F(PreferenceFiles, BackupIsTakenOnlyOfAnExistingFileAndOncePerSecond)
{
    prefs->DefaultFontName = "First";
    ASSERT_TRUE(savePreferencesWithBackup(*prefs, saveTime));
    EXPECT_TRUE(backupNames().isEmpty()) << "a fresh settings folder has nothing to back up";
    const QByteArray firstSave = readTestFile(prefsPath());

    prefs->DefaultFontName = "Second";
    ASSERT_TRUE(savePreferencesWithBackup(*prefs, saveTime));
    prefs->DefaultFontName = "Third";
    ASSERT_TRUE(savePreferencesWithBackup(*prefs, saveTime));
    ASSERT_EQ(backupNames(), QStringList{"20300102_030405.qvprefs"});
    EXPECT_EQ(readTestFile(backupPath("20300102_030405.qvprefs")), firstSave);
}

TEST_F(PreferenceFiles, UnparsableFileIsKeptAndTheNewestLoadableBackupLoads)
{
    writeTestFile(prefsPath(), "{ not json");
    writeTestFile(backupPath("20240101_000000.qvprefs"), fontDocument("Oldest"));
    writeTestFile(backupPath("20240102_000000.qvprefs"), fontDocument("Newest loadable"));
    writeTestFile(backupPath("20240103_000000.qvprefs"), "[ damaged too");
    MessageCapture log;

    ASSERT_TRUE(loadPreferencesWithBackup(*prefs, temp.path()));

    EXPECT_EQ(prefs->DefaultFontName, "Newest loadable");
    EXPECT_EQ(readTestFile(prefsPath()), fontDocument("Newest loadable"));
    const QStringList kept = QDir(temp.path()).entryList({"prefs.ini.bad-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readTestFile(path(kept.first())), "{ not json");
    const QString messages = log.messages().join('\n');
    EXPECT_TRUE(messages.contains("Failed to load prefs.ini"));
    EXPECT_TRUE(messages.contains("Attempting to load most recent backup: " + backupPath("20240103_000000.qvprefs")));
    EXPECT_TRUE(messages.contains(backupPath("20240102_000000.qvprefs")));
    EXPECT_EQ(backupNames().size(), 3) << "the backups themselves stay";
}

TEST_F(PreferenceFiles, WithoutALoadableFileOrBackupTheDefaultsStay)
{
    EXPECT_FALSE(loadPreferencesWithBackup(*prefs, temp.path()));
    EXPECT_FALSE(QFileInfo::exists(prefsPath()));

    writeTestFile(prefsPath(), "{ not json");
    writeTestFile(backupPath("20240101_000000.qvprefs"), "neither");
    EXPECT_FALSE(loadPreferencesWithBackup(*prefs, temp.path()));
    EXPECT_EQ(prefs->DefaultFontName, "Arial");
    EXPECT_FALSE(QFileInfo::exists(prefsPath())) << "no half-tried backup copy is left as prefs.ini";
    EXPECT_EQ(QDir(temp.path()).entryList({"prefs.ini.bad-*"}, QDir::Files).size(), 1);
}

TEST_F(PreferenceFiles, OverlaysWinKeyByKeyAndNoDeviceStaysSelected)
{
    writeTestFile(prefsPath(), R"({"DefaultFontName": "Stored", "DXFUnits": 2, "SimpleMode": true})");
    writeTestFile(path("defaultprefs.ini"), R"({"DefaultFontName": "Settings overlay", "DXFUnits": 3})");
    writeTestFile(path("program/defaultprefs.ini"), R"({"DefaultFontName": "Program overlay"})");
    selectNewDevice();

    ASSERT_TRUE(loadPreferenceFiles(*prefs, path("program")));

    EXPECT_EQ(prefs->DefaultFontName, "Program overlay");
    EXPECT_EQ(prefs->DXFUnits, 3);
    EXPECT_TRUE(prefs->SimpleMode);
    EXPECT_EQ(currentDevice(), nullptr);

    // An overlay that does not parse changes nothing.
    writeTestFile(path("program/defaultprefs.ini"), "{ broken");
    ASSERT_TRUE(loadPreferenceFiles(*prefs, path("program")));
    EXPECT_EQ(prefs->DefaultFontName, "Settings overlay");
}

TEST_F(PreferenceFiles, RestoreAndExportReplaceTheirTargetOnlyWithAGoodCopy)
{
    writeTestFile(prefsPath(), fontDocument("Current"));
    writeTestFile(path("chosen.qvprefs"), fontDocument("Chosen"));
    writeTestFile(path("not-prefs.txt"), "plain text");
    writeTestFile(path("export.ini"), "earlier export");

    EXPECT_FALSE(restorePreferencesBackup(QString(), FirmwarePaths::Drop));
    EXPECT_FALSE(restorePreferencesBackup(path("not-prefs.txt"), FirmwarePaths::Drop));
    EXPECT_FALSE(restorePreferencesBackup(path("missing.qvprefs"), FirmwarePaths::Drop));
    EXPECT_EQ(readTestFile(prefsPath()), fontDocument("Current"));

    ASSERT_TRUE(exportPreferencesFile(path("export.ini")));
    EXPECT_EQ(readTestFile(path("export.ini")), fontDocument("Current"));
    EXPECT_EQ(modeOf(path("export.ini")), 0600);

    ASSERT_TRUE(restorePreferencesBackup(path("chosen.qvprefs"), FirmwarePaths::Drop));
    EXPECT_EQ(readTestFile(prefsPath()), fontDocument("Chosen"));
    EXPECT_EQ(modeOf(prefsPath()), 0600);

    // Without a "prefs.ini" the earlier export stays as it was.
    QFile::remove(prefsPath());
    EXPECT_FALSE(exportPreferencesFile(path("export.ini")));
    EXPECT_EQ(readTestFile(path("export.ini")), fontDocument("Current"));
}

// A preferences file from elsewhere loses the firmware paths of its devices
// (a board would be flashed from them unasked) and says which; its other keys
// stay. The program's own backup comes back byte for byte.
TEST_F(PreferenceFiles, ARestoreLeavesOutFirmwarePathsOnlyOfAFileFromElsewhere)
{
    const QJsonObject marker{{"Name", "JCZFiber"}, {"DisplayName", "Marker"},
                             {"Settings", QJsonObject{{"JczFirmwareFile", "/other/lmc.hex"}, {"CorrectionFile", "/c.cor"}}}};
    const QJsonObject second{{"Name", "JCZFiber"}, {"Settings", QJsonObject{{"JczFirmwareFile", "/other/b.hex"}}}};
    const QJsonObject plain{{"Name", "GRBL"}, {"DisplayName", "Diode"}, {"Settings", QJsonObject{{"Speed", 3}}}};
    const QByteArray file = QJsonDocument(QJsonObject{{"DefaultFontName", "Chosen"},
                                                      {"DeviceList", QJsonArray{marker, second, plain}}})
                                .toJson(QJsonDocument::Compact);
    writeTestFile(path("chosen.qvprefs"), file);
    struct Case {
        FirmwarePaths firmware;
        QStringList dropped;
    };
    for (const Case& c : {Case{FirmwarePaths::Drop, {"Marker: /other/lmc.hex", "JCZFiber: /other/b.hex"}},
                          Case{FirmwarePaths::Keep, {}}}) {
        QStringList dropped{"earlier"};
        ASSERT_TRUE(restorePreferencesBackup(path("chosen.qvprefs"), c.firmware, &dropped));
        EXPECT_EQ(dropped, QStringList{"earlier"} + c.dropped);
        const QByteArray restored = readTestFile(prefsPath());
        if (c.firmware == FirmwarePaths::Keep) {
            EXPECT_EQ(restored, file);
            continue;
        }
        const QJsonObject object = QJsonDocument::fromJson(restored).object();
        EXPECT_EQ(object.value("DefaultFontName").toString(), "Chosen");
        const QJsonArray devices = object.value("DeviceList").toArray();
        ASSERT_EQ(devices.size(), 3);
        for (const QJsonValue& device : devices)
            EXPECT_FALSE(device["Settings"].toObject().contains("JczFirmwareFile")) << restored.toStdString();
        EXPECT_EQ(devices[0]["Settings"]["CorrectionFile"].toString(), "/c.cor");
        EXPECT_EQ(devices[2].toObject(), plain);
        EXPECT_EQ(modeOf(prefsPath()), 0600);
    }
}

TEST_F(PreferenceFiles, LooseFilesOfTheBackupRootMoveToLegacy)
{
    writeTestFile(path("backup/prefs_old.ini"), "old layout");
    writeTestFile(path("backup/prefs/20240101_000000.qvprefs"), "{}");
    writeTestFile(path("backup/legacy/clash.ini"), "moved earlier");
    writeTestFile(path("backup/clash.ini"), "loose again");

    moveLegacyBackups();

    EXPECT_EQ(readTestFile(path("backup/legacy/prefs_old.ini")), "old layout");
    EXPECT_FALSE(QFileInfo::exists(path("backup/prefs_old.ini")));
    EXPECT_TRUE(QFileInfo::exists(path("backup/prefs/20240101_000000.qvprefs")));
    EXPECT_TRUE(QFileInfo(path("backup/machine_settings")).isDir());
    // A name taken in "legacy" leaves the loose file where it is.
    EXPECT_EQ(readTestFile(path("backup/legacy/clash.ini")), "moved earlier");
    EXPECT_EQ(readTestFile(path("backup/clash.ini")), "loose again");
}
