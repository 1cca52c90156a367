#include "FilesFixture.h"

#include "FullDiskCheck.h"
#include "app/context/FakeAppContext.h"
#include "backups/BackupFolders.h"
#include "backups/MachineBackupHandler.h"
#include "files/AutosaveKeeper.h"
#include "machinesettings/MachineSettings.h"

#include <QLabel>

namespace {

// The program's writers of the user's data, each over the fixture's
// preferences and document, with its files in one folder.
class FullDiskSaves : public FilesFixture
{
public:
    // A case writes its file once (small) and hands back the write of a
    // larger content over it, with the file that write replaces.
    struct LargerWrite {
        QString kept;
        std::function<bool()> write;
    };
    struct AppWriter {
        const char* name;
        LargerWrite (FullDiskSaves::*writeFirst)(const QString& folder);
    };

    LargerWrite autosave(const QString& folder)
    {
        context.openProject = document.get();
        keeper = std::make_unique<AutosaveKeeper>(context);
        keeper->setFolders(folder + "/autosave", folder + "/settings");
        document->SetNotes("old");
        document->modified = true;
        EXPECT_TRUE(keeper->autosave());
        return {keeper->copyPath(), [this] {
                    document->SetNotes(QString(400, 'n'));
                    document->modified = true;
                    return keeper->autosave();
                }};
    }

    LargerWrite preferences(const QString& folder)
    {
        const QString file = folder + "/prefs.ini";
        // Twice, so the copy of the previous file (".old") is there already.
        EXPECT_TRUE(prefs->save(file));
        EXPECT_TRUE(prefs->save(file));
        return {file, [this, file] {
                    prefs->LastProjectPath = QString(400, 'p');
                    return prefs->save(file);
                }};
    }

    LargerWrite machineSettingsFile(const QString& folder)
    {
        const QString file = folder + "/controller.qvset";
        writeTestFile(file, "{}");
        editor = std::make_unique<MachineSettings>(globalPreferences());
        return {file, [this, file] {
                    const bool saved = editor->saveSettingsFile(file, false, false);
                    if (!saved) {
                        EXPECT_EQ(editor->findChild<QLabel*>("lblStatus")->text(),
                                  "The settings could not be saved: File too large");
                    }
                    return saved;
                }};
    }

    LargerWrite machineBackup(const QString& folder)
    {
        appStartupRecord().settingsFolderCache = folder;
        const QString guid = "{6a1f-22c0}";
        // A backup is a new file: none may be left cut short.
        return {machineSettingsBackupFolder(guid) + "/20261219_150000.qvset", [guid] {
                    QString error;
                    const bool written = MachineBackupHandler(guid).writeBackup(
                        QByteArray(300, ' ') + "{}", QDateTime(QDate(2026, 12, 19), QTime(15, 0)), error);
                    if (!written) {
                        EXPECT_EQ(error, "File too large");
                    }
                    return written;
                }};
    }

protected:
    void TearDown() override
    {
        editor.reset();
        keeper.reset();
        FilesFixture::TearDown();
    }

    FakeAppContext context;
    std::unique_ptr<AutosaveKeeper> keeper;
    std::unique_ptr<MachineSettings> editor;
};

} // namespace

TEST_F(FullDiskSaves, AWriteCutShortReportsFailureAndKeepsTheOldFile)
{
    const AppWriter writers[] = {
        {"autosave copy", &FullDiskSaves::autosave},
        {"preferences", &FullDiskSaves::preferences},
        {"machine settings file", &FullDiskSaves::machineSettingsFile},
        {"machine settings backup", &FullDiskSaves::machineBackup},
    };
    for (const AppWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const LargerWrite larger = (this->*writer.writeFirst)(folder.path());
        expectFullDiskKeepsFolder(folder.path(), larger.kept, larger.write);
    }
}
