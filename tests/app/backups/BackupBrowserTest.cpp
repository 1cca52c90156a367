#include "app/prefs/SettingsFolderFixture.h"

#include "backups/BackupBrowser.h"
#include "backups/MachineBackupHandler.h"
#include "backups/BackupFolders.h"
#include "prefs/PrefsBackupHandler.h"

#include "Screenshots.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

// The backup browser over real backup folders of a temporary settings folder.

namespace {

class BackupBrowsing : public SettingsFolderFixture
{
protected:
    static constexpr const char* guid = "{0b1c-77aa}";

    QString machineFolder() const { return machineSettingsBackupFolder(guid); }
};

} // namespace

TEST_F(BackupBrowsing, ListsDatedBackupsWithTheNewestCurrentAndLoadReturnsIt)
{
    const QString folder = machineFolder();
    ASSERT_FALSE(folder.isEmpty());
    writeTestFile(folder + "/20240101_080000.qvset", R"({"Settings": []})");
    writeTestFile(folder + "/20240301_080000.qvset", R"({"Settings": [
        {"ID": "0x64", "Desc": "<b>x</b>", "Value": 100.0},
        {"ID": "0x65", "Desc": "half", "Value": 0.5},
        {"ID": "0x66", "Desc": "text", "Value": "0x1A"},
        {"ID": "0x67", "Desc": "no value"}]})");
    writeTestFile(folder + "/20240201_080000.qvset", "not json");
    writeTestFile(folder + "/notes.qvset", R"({"Settings": []})");

    const MachineBackupHandler handler(guid);
    BackupBrowser browser(handler);
    EXPECT_EQ(browser.windowTitle(), "Load Machine Settings Backup");
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    auto* list = browser.findChild<QListWidget*>("lstBackups");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(browser.selectedPath(), folder + "/20240301_080000.qvset");

    // Texts from the file are shown as text, never as markup.
    const QString details = browser.findChild<QTextBrowser*>("txtBackupDetails")->toPlainText();
    EXPECT_TRUE(details.contains("<b>x</b>: 100\n")) << details.toStdString();
    EXPECT_TRUE(details.contains("half: 0.50000")) << details.toStdString();
    EXPECT_TRUE(details.contains("text: 0x1A")) << details.toStdString();
    EXPECT_FALSE(details.contains("no value"));
    EXPECT_TRUE(saveScreenshot(browser, "backup-browser-machine"));

    list->setCurrentRow(1);
    EXPECT_TRUE(browser.findChild<QTextBrowser*>("txtBackupDetails")->toPlainText().contains("Machine settings parse error:"));
    list->setCurrentRow(2);

    QPushButton* load = nullptr;
    for (QAbstractButton* button : browser.findChild<QDialogButtonBox*>("buttonBox")->buttons()) {
        if (button->text() == "Load")
            load = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(load, nullptr);
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_EQ(browser.selectedPath(), folder + "/20240301_080000.qvset");
}

TEST_F(BackupBrowsing, AnEmptyFolderSaysSoAndReturnsNoPath)
{
    const MachineBackupHandler handler(guid);
    BackupBrowser browser(handler);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_EQ(browser.findChild<QListWidget*>("lstBackups")->count(), 0);
    EXPECT_TRUE(browser.findChild<QTextBrowser*>("txtBackupDetails")->toPlainText().contains("No valid backups found."));
    EXPECT_TRUE(browser.selectedPath().isEmpty());
}

TEST_F(BackupBrowsing, PreferenceBackupDetailsListEscapedDevicesAndChangeNothingGlobal)
{
    const PrefsBackupHandler handler;
    const QString path = handler.backupPathFor(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    writeTestFile(path, R"({"DeviceList": [
        {"Name": "GRBL", "DisplayName": "<i>Shop</i>", "GUID": "a"},
        {"Name": "Ruida", "DisplayName": "Big", "GUID": "b"}], "OutputTolerance": 0.3})");
    const QString details = handler.details(QFileInfo(path));
    EXPECT_TRUE(details.contains("<li>GRBL (&lt;i&gt;Shop&lt;/i&gt;)</li>")) << details.toStdString();
    EXPECT_TRUE(details.contains("<li>Ruida (Big)</li>"));
    EXPECT_TRUE(prefs->DeviceList.isEmpty());
    EXPECT_FLOAT_EQ(outputTolerance(), 0.05f);

    writeTestFile(path, "{}");
    EXPECT_TRUE(handler.details(QFileInfo(path)).contains("No configured devices found."));
}
