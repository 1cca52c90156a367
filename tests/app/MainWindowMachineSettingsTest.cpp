#include "MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "TestFiles.h"
#include "NextModalDialog.h"
#include "backups/BackupBrowser.h"
#include "machine/MachinePanel.h"
#include "machinesettings/MachineSettings.h"
#include "prefs/PrefsBackupHandler.h"

#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The window's commands that open the settings editor and the preference
// backups.

namespace {

class MainWindowMachineSettings : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        appStartupRecord().settingsFolderCache = temp.path();
        MainWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
    }


    static void pressLoad(BackupBrowser& browser)
    {
        for (QAbstractButton* button : browser.findChild<QDialogButtonBox*>("buttonBox")->buttons()) {
            if (button->text() == "Load")
                button->click();
        }
    }
};

} // namespace

TEST_F(MainWindowMachineSettings, MachineSettingsCommandOpensTheEditorOnTheCurrentDriver)
{
    // Without a device the command is disabled; the slot still opens an empty editor.
    bool opened = false;
    onNextModalDialog<MachineSettings>([&](MachineSettings& editor) {
        opened = true;
        EXPECT_EQ(editor.parentWidget(), window.get());
        // No device: nothing is read and the file buttons stay off.
        EXPECT_FALSE(editor.findChild<QPushButton*>("pbSave")->isEnabled());
        EXPECT_FALSE(editor.findChild<QPushButton*>("pbCalibrate")->isVisible());
        editor.reject();
    });
    windowParts(*window).machinePanel()->openMachineSettings();
    EXPECT_TRUE(opened);
}

TEST_F(MainWindowMachineSettings, LoadPrefsBackupReplacesThePreferencesWithTheChosenBackup)
{
    ASSERT_TRUE(form().actionLoad_Prefs_Backup->isEnabled());
    const PrefsBackupHandler handler;
    writeTestFile(handler.backupPathFor(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
                  R"({"DefaultFontName": "Backup Font"})");
    onNextModalDialog<BackupBrowser>([](BackupBrowser& browser) { pressLoad(browser); });
    form().actionLoad_Prefs_Backup->trigger();
    EXPECT_EQ(prefs->DefaultFontName, "Backup Font");
    EXPECT_TRUE(readTestFile(temp.filePath("prefs.ini")).contains("Backup Font"));
}

TEST_F(MainWindowMachineSettings, LoadPrefsBackupRefusesWhileAProjectIsOpen)
{
    auto* path = new PathShape;
    path->addLine({0, 0}, {10, 0});
    appStartupRecord().document->AddShape(path, true);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    form().actionLoad_Prefs_Backup->trigger();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Load Preferences Backup");
    EXPECT_EQ(prefs->DefaultFontName, "Arial");
}
