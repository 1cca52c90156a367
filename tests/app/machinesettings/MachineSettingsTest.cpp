#include "app/machinesettings/MachineSettingsFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "Screenshots.h"
#include "widgets/FileDialog.h"
#include "TestFiles.h"

#include "laser/framework/Protocol_Dummy.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QTreeView>

// The settings editor against the GRBL fake on a pty pair: what "$$" lists,
// what Write sends and backs up, files, and the vendor group's guard.

namespace {

class MachineSettingsEditor : public MachineSettingsFixture
{
};

// A driver whose table has a vendor group: two value rows inside it, one
// outside. It records what it is asked to write.
class VendorDriver : public Protocol_Dummy
{
public:
    QString GetDeviceName() override { return QStringLiteral("Vendor Test"); }
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override
    {
        rows.clear();
        const auto add = [&rows](int key, const QString& title, int kind) {
            MachineSettingRow row;
            row.key = key;
            row.title = title;
            row.kind = kind;
            row.maximum = 1000.0;
            rows.append(row);
        };
        add(0, "General", MachineSettingRow::Header);
        add(8, "Speed", MachineSettingRow::Whole);
        add(-2, "Vendor", MachineSettingRow::Header);
        add(7, "Power limit", MachineSettingRow::Whole);
        add(-1, "Tube", MachineSettingRow::Header);
        add(9, "Tube current", MachineSettingRow::Whole);
    }
    bool ReadMachineSettings(QMap<int, QVariant>& values) override
    {
        values = stored;
        return true;
    }
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override
    {
        writes.append(changed);
        return true;
    }

    QMap<int, QVariant> stored{{7, 50}, {8, 100}, {9, 20}};
    QList<QMap<int, QVariant>> writes;
};

// Brings the row into view (opening its group, as a user would) and enters
// the value through the tree's editing path, as its editor commits it.
void typeInto(PropertyTree& tree, PropertyItem* item, const QString& text)
{
    const QModelIndex cell = tree.model()->indexOf(item, PropertyModel::ValueColumn);
    tree.view()->scrollTo(cell);
    ASSERT_TRUE(tree.model()->setData(cell, text.toDouble(), Qt::EditRole));
}

} // namespace

TEST_F(MachineSettingsEditor, ListsTheControllerTableWithTheVendorGroupClosed)
{
    connectGrbl();
    openEditor(driver.get());
    EXPECT_EQ(status(), "Controller settings read successfully");
    ASSERT_NE(row("X Steps per mm ($100)"), nullptr);
    EXPECT_DOUBLE_EQ(row("X Steps per mm ($100)")->value().toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(row("X Max rate (mm/min) ($110)")->value().toDouble(), 5000.0);
    EXPECT_EQ(row("Laser mode enable ($32)")->value().toBool(), true);
    PropertyItem* stepPulse = row("Step pulse (microseconds) ($0)");
    ASSERT_NE(stepPulse, nullptr);
    EXPECT_EQ(stepPulse->parent()->name(), "Outputs setup");
    EXPECT_FALSE(tree().isExpanded(stepPulse->parent()));
    EXPECT_TRUE(tree().view()->rootIsDecorated()) << "the closed group shows its expand mark";
    // Rows the controller did not list are not shown.
    EXPECT_EQ(row("Y Steps per mm ($101)"), nullptr);
    EXPECT_TRUE(button("pbSave")->isEnabled());
    EXPECT_TRUE(button("pbCalibrate")->isVisible());
    EXPECT_TRUE(saveScreenshot(*editor, "machine-settings-grbl"));
}

// A controller's value beyond its row's range is shown as it is, so a write
// of other rows or a saved file never carries a cut copy.
TEST_F(MachineSettingsEditor, AControllerValueBeyondItsRowsRangeIsShownAsItIs)
{
    VendorDriver vendor;
    vendor.stored[8] = 5000;
    vendor.stored[9] = -3;
    openEditor(&vendor);
    EXPECT_EQ(row("Speed")->value().toInt(), 5000);
    EXPECT_EQ(row("Tube current")->value().toInt(), -3);
    EXPECT_EQ(row("Power limit")->value().toInt(), 50);
}

TEST_F(MachineSettingsEditor, WriteSendsTheEditedSettingAfterBackingUpTheOldValue)
{
    connectGrbl();
    openEditor(driver.get());
    {
        // The axis rows sit in GRBL's guarded group: opening it asks once.
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        typeInto(tree(), row("X Max rate (mm/min) ($110)"), "6000");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Safety warning");
    }
    EXPECT_EQ(status(), "Controller settings changed");

    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    EXPECT_EQ(status(), "Controller settings written successfully, reconnecting");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.grblSetting(110).toDouble() == 6000.0; }, 5000))
        << fake.grblSetting(110).toStdString();
    EXPECT_EQ(fake.count("$100=80"), 0); // only what changed goes out

    const QStringList files = backups();
    ASSERT_EQ(files.size(), 1);
    const QString backup = backupFolder() + "/" + files.first();
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x6e") | .Value)", backup), "5000");
    EXPECT_EQ(jq(".Name", backup), "\"GRBL\"");
}

TEST_F(MachineSettingsEditor, WriteWithoutAPossibleBackupAsksAndSendsNothingOnNo)
{
    connectGrbl();
    QDir().mkpath(temp.path() + "/backup/machine_settings");
    writeTestFile(backupFolder(), "a file where the device's backups belong");
    openEditor(driver.get());
    {
        MessageBoxDriver safety({MessageBoxDriver::key(Qt::Key_Y)});
        typeInto(tree(), row("X Max rate (mm/min) ($110)"), "6000");
    }

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Backup Failed");
    EXPECT_TRUE(boxes.seen().first().text.contains("cannot be used")) << boxes.seen().first().text.toStdString();
    EXPECT_EQ(status(), "Controller settings not written: no backup could be taken");
    QTest::qWait(200);
    for (const QByteArray& line : commands())
        EXPECT_FALSE(line.startsWith("$110=")) << line.toStdString();
    EXPECT_TRUE(fake.grblSetting(110).startsWith("5000.000")) << fake.grblSetting(110).toStdString();
}

TEST_F(MachineSettingsEditor, OkWithAFailedWriteStaysOpenAndSaysSo)
{
    VendorDriver vendor;
    openEditor(&vendor);
    typeInto(tree(), row("Speed"), "120");
    // No device record: the backup cannot be filed, and the user declines to go on.
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y), MessageBoxDriver::key(Qt::Key_N)});
    editor->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().at(0).title, "Settings have changed");
    EXPECT_EQ(boxes.seen().at(1).title, "Backup Failed");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(status(), "Controller settings not written: no backup could be taken");
    EXPECT_TRUE(vendor.writes.isEmpty());
}

TEST_F(MachineSettingsEditor, SettingsFileRoundTripsAndAnUnreadableIdChangesNothing)
{
    connectGrbl();
    openEditor(driver.get());
    const QString file = temp.filePath("machine.qvset");
    // Saved through Save to File and the program's file dialog.
    FileDialogRequest asked;
    setFileDialogRunner([&](const FileDialogRequest& request) {
        asked = request;
        return std::optional<FileDialogAnswer>(FileDialogAnswer{{file}, 0});
    });
    QTest::mouseClick(button("pbSave"), Qt::LeftButton);
    setFileDialogRunner({});
    EXPECT_EQ(asked.caption, "Save Machine Settings");
    EXPECT_EQ(asked.filters, QStringList{"Machine Settings (*.qvset)"});
    EXPECT_EQ(asked.mode, int(SaveFile));
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x64") | .Value)", file), "80");
    EXPECT_EQ(jq(R"([.Settings[].ID] | index("0x0") != null)", file), "true");
    EXPECT_EQ(prefs->LastMachineSettingsPath, temp.path());

    // Another file changes $100 and names an id that is no number ("zz" must not become $0).
    writeTestFile(file, R"({"Name": "GRBL", "Settings": [
        {"ID": "0x64", "Desc": "X steps", "Value": 90},
        {"ID": "zz", "Desc": "bad", "Value": 99}]})");
    {
        // $100 is in GRBL's guarded group: the safety question comes first.
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        editor->loadSettingsFile(file);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Safety warning");
    }
    EXPECT_DOUBLE_EQ(row("X Steps per mm ($100)")->value().toDouble(), 90.0);
    EXPECT_EQ(row("Step pulse (microseconds) ($0)")->value().toInt(), 10);
    EXPECT_EQ(status(), "Controller settings changed");

    // A file of another controller is ignored, and the status line says so.
    writeTestFile(file, R"({"Name": "Marlin", "Settings": [{"ID": "0x64", "Desc": "X", "Value": 70}]})");
    editor->loadSettingsFile(file);
    EXPECT_DOUBLE_EQ(row("X Steps per mm ($100)")->value().toDouble(), 90.0);
    EXPECT_TRUE(status().contains("another controller")) << status().toStdString();
}

TEST_F(MachineSettingsEditor, LoadingVendorRowsAsksFirstAndKeepsThemOnNo)
{
    VendorDriver vendor;
    openEditor(&vendor);
    EXPECT_FALSE(tree().isExpanded(row("Vendor")));
    EXPECT_EQ(row("Tube")->parent(), row("Vendor"));
    const QString file = temp.filePath("vendor.qvset");
    writeTestFile(file, R"({"Name": "Vendor Test", "Settings": [
        {"ID": "0x7", "Desc": "Power limit", "Value": 60},
        {"ID": "0x9", "Desc": "Tube current", "Value": 25},
        {"ID": "0x8", "Desc": "Speed", "Value": 5000}]})");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
        editor->loadSettingsFile(file);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Safety warning");
    }
    EXPECT_EQ(row("Power limit")->value().toInt(), 50);
    EXPECT_EQ(row("Tube current")->value().toInt(), 20);
    EXPECT_EQ(row("Speed")->value().toInt(), 5000) << "as the file has it, beyond the row's range";

    // Yes lets them through and is not asked again in this run.
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        editor->loadSettingsFile(file);
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(row("Power limit")->value().toInt(), 60);
    EXPECT_FALSE(MachineSettings::vendorWarningPending());
}

TEST_F(MachineSettingsEditor, OpeningTheVendorGroupAsksAndNoClosesItAgain)
{
    VendorDriver vendor;
    openEditor(&vendor);
    PropertyItem* group = row("Vendor");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
        tree().view()->expand(tree().model()->indexOf(group));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.contains("Do you wish to continue?"));
    }
    EXPECT_FALSE(tree().isExpanded(group));
    EXPECT_TRUE(MachineSettings::vendorWarningPending());
}

TEST_F(MachineSettingsEditor, TheFiftyFirstBackupLeavesFiftyWithTheNewOneKept)
{
    connectGrbl();
    openEditor(driver.get());
    QDir().mkpath(backupFolder());
    for (int i = 0; i < 50; ++i)
        writeTestFile(backupFolder() + QString("/20200101_0000%1.qvset").arg(i, 2, 10, QChar('0')), "{}");
    ASSERT_TRUE(editor->backupControllerSettings());
    const QStringList files = backups();
    EXPECT_EQ(files.size(), 50);
    EXPECT_FALSE(files.contains("20200101_000000.qvset"));
    EXPECT_TRUE(files.contains("20200101_000001.qvset"));
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x64") | .Value)", backupFolder() + "/" + files.last()), "80");
}

TEST_F(MachineSettingsEditor, UnsafeDeviceGuidsGetNoBackupFolder)
{
    for (const char* bad : {"", "..", "../x", "a/b", "{x}\\y", "name with space"})
        EXPECT_TRUE(machineSettingsBackupFolder(bad).isEmpty()) << bad;
    EXPECT_EQ(machineSettingsBackupFolder(guid), backupFolder());
}
