#include "app/job/GalvoWindowFixture.h"

#include "NextModalDialog.h"

#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "device/WorkspaceExtents.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// "Device Settings" from the real window, on F3, with the galvo fake as the
// current driver: the command is enabled, OK applies the field and the
// frequency limits, and OK waits while a job runs.
class GalvoDeviceSettingsWindow : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        marker.device.Name = QStringLiteral("JCZFiber");
        marker.answers.deviceName = QStringLiteral("JCZFiber");
    }

    bool pressF3(std::function<void(DeviceSettingsDialog_Galvo&)> action)
    {
        bool opened = false;
        onNextModalDialog<DeviceSettingsDialog_Galvo>([&opened, action](DeviceSettingsDialog_Galvo& dialog) {
            opened = true;
            action(dialog);
        });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F3);
        return opened;
    }
    static QPushButton* okButton(DeviceSettingsDialog_Galvo& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
};

TEST_F(GalvoDeviceSettingsWindow, OkSetsTheWorkspaceAndTheFrequencyLimits)
{
    EXPECT_TRUE(form().actionDevice_Settings->isEnabled());
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog_Galvo& dialog) {
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("sbPageWidth"))->setValue(100.0);
        okButton(dialog)->click();
    }));
    EXPECT_FLOAT_EQ(marker.device.Width, 100.0f);
    EXPECT_FLOAT_EQ(workspaceExtents().activeSize.x, 100.0f);
    EXPECT_FLOAT_EQ(workspaceExtents().workAreaSize.y, 100.0f);
    EXPECT_DOUBLE_EQ(form().sbFrequency->minimum(), 20.0);
    EXPECT_DOUBLE_EQ(form().sbFrequency->maximum(), 80.0);

    marker.device.Settings.insert(QStringLiteral("Laser_MinFreq"), 30.0);
    marker.device.Settings.insert(QStringLiteral("Laser_MaxFreq"), 60.0);
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog_Galvo& dialog) { okButton(dialog)->click(); }));
    EXPECT_DOUBLE_EQ(form().sbFrequency->minimum(), 30.0);
    EXPECT_DOUBLE_EQ(form().sbFrequency->maximum(), 60.0);

    // A JCZ fibre board pulses no slower than 306 Hz, whatever the record allows.
    marker.device.Settings.insert(QStringLiteral("Laser_MinFreq"), 0.01);
    ASSERT_TRUE(pressF3([](DeviceSettingsDialog_Galvo& dialog) { okButton(dialog)->click(); }));
    EXPECT_DOUBLE_EQ(form().sbFrequency->minimum(), 0.4) << "306 Hz rounded up to the box's one decimal";
}

TEST_F(GalvoDeviceSettingsWindow, OkIsRefusedWhileTheMarkerIsBusy)
{
    marker.busy = true;
    bool warned = false;
    bool stayedOpen = false;
    ASSERT_TRUE(pressF3([&](DeviceSettingsDialog_Galvo& dialog) {
        onNextModalDialog<QMessageBox>([&](QMessageBox& box) {
            warned = true;
            box.accept();
        });
        okButton(dialog)->click();
        stayedOpen = dialog.isVisible();
        dialog.reject();
    }));
    EXPECT_TRUE(warned);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(marker.device.Settings.contains(QStringLiteral("FrameSpeed")));
}
