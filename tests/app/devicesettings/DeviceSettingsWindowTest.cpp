#include "app/job/JobWindowFixture.h"

#include "DebianTool.h"
#include "NextModalDialog.h"
#include "Screenshots.h"
#include "WaitUntil.h"
#include "app/messages/MessageBoxDriver.h"

#include "context/MachineSession.h"
#include "devicesettings/DeviceSettingsDialog.h"

#include "device/WorkspaceExtents.h"

#include <QDoubleSpinBox>
#include <QTest>

#include <gtest/gtest.h>

// "Device Settings" from the real window, on F3, with GRBL on the fake
// controller: what an accepted dialog changes in the window, the driver and
// the preferences file.

namespace {

class DeviceSettingsWindow : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        appStartupRecord().settingsFolderCache = temp.path();
        JobWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
    }

    // F3 in the window; the action runs on the dialog from inside its loop.
    bool pressF3(std::function<void(DeviceSettingsDialog&)> action)
    {
        bool opened = false;
        onNextModalDialog<DeviceSettingsDialog>([&opened, action](DeviceSettingsDialog& dialog) {
            opened = true;
            action(dialog);
        });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F3);
        return opened;
    }

    static void setWidth(DeviceSettingsDialog& dialog, double width)
    {
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("sbPageWidth"))->setValue(width);
    }
    static void pressOk(DeviceSettingsDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    }
};

} // namespace

TEST_F(DeviceSettingsWindow, F3OpensTheDialogAndOkResizesTheWorkspaceAndSavesThePreferences)
{
    connectGrbl();
    // The current machine is a record of the preferences' list, as after a device switch.
    auto* listed = new UserDevice(record);
    listed->Name = QStringLiteral("GRBL");
    prefs->DeviceList.append(listed);
    appStartupRecord().device = listed;
    driver->ApplySettings(listed);
    EXPECT_TRUE(form().actionDevice_Settings->isEnabled());
    // The machine session's changes after the dialog, in order.
    QStringList changes;
    MachineSession& machine = window->machine();
    QObject::connect(&machine, &MachineSession::controlUnitsChanged, window.get(), [&] { changes << "units"; });
    QObject::connect(&machine, &MachineSession::deviceChanged, window.get(), [&] { changes << "device"; });
    QObject::connect(&machine, &MachineSession::toolSettingsChanged, window.get(), [&] { changes << "tools"; });
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Device settings for Shop laser");
        saveScreenshot(dialog, QStringLiteral("DeviceSettings-window"));
        setWidth(dialog, 500);
        pressOk(dialog);
    }));
    machine.disconnect(window.get());
    const QStringList expected = {"units", "device", "tools"};
    EXPECT_NE(std::search(changes.begin(), changes.end(), expected.begin(), expected.end()), changes.end())
        << "the changes after the dialog, in order: " << changes.join(' ').toStdString();
    EXPECT_EQ(listed->Width, 500.0f);
    EXPECT_EQ(workspaceExtents().workAreaSize.x, 500.0f);
    EXPECT_EQ(workspaceExtents().activeSize.x, 500.0f);

    // Once more with the window receiving its events: the file is written.
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog& dialog) {
        setWidth(dialog, 450);
        pressOk(dialog);
    }));
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString file = temp.filePath(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(QFile::exists(file)) << QDir(temp.path()).entryList().join(' ').toStdString();
    const DebianToolRun widths = runDebianTool(QStringLiteral("jq"), {"-c", "[.. | objects | select(.DisplayName == \"Shop laser\") | .Width]", file});
    EXPECT_EQ(widths.exitCode, 0) << widths.errors.constData();
    EXPECT_TRUE(widths.output.contains("450")) << widths.output.constData();
}

TEST_F(DeviceSettingsWindow, OkIsRefusedWhileAJobStreams)
{
    connectGrbl();
    // A slow controller: the job is still streaming when OK is pressed.
    fake.setReceiveBuffer(32, 250);
    addSquare(50.0f, 40.0f, 30.0f);
    QTest::mouseClick(form().pbStart, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, 5000));
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog& dialog) {
        setWidth(dialog, 200);
        pressOk(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays";
        dialog.reject();
    }));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().text.contains("busy"));
    EXPECT_EQ(record.Width, 400.0f);
    waitUntil([&] { return driver->IsIdle(); }, 15000);
}

TEST_F(DeviceSettingsWindow, WithoutADeviceTheCommandSaysSo)
{
    ASSERT_EQ(currentProtocol(), nullptr);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    runCommand("actionDevice_Settings");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "No device selected");
    EXPECT_EQ(boxes.seen().first().text, "You cannot change device settings without a device selected");
}
