#include "app/MainWindowFixture.h"

#include "FakeGalvoDriver.h"
#include "NextModalDialog.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "devices/DeviceSwitchSteps.h"
#include "devicesettings/RotarySetupDialog.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"

#include "AppStartupRecord.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

// "Rotary Setup" from the window: the dialog of the driver's kind, the
// message without a device, and the rotary controls read again afterwards.

namespace {

class RotarySetupWindow : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }
    void use(Protocol& driver, UserDevice& device)
    {
        driver.ApplySettings(&device);
        setCurrentProtocol(&driver);
        appStartupRecord().device = &device;
        windowParts(*window).deviceSwitchSteps().apply();
        // Shown as a device switch shows it for a driver with a rotary (hidden, it is disabled).
        form().actionRotary_Setup->setVisible(driver.SupportsRotary());
    }
    template <typename Dialog>
    bool runWith(std::function<void(Dialog&)> action)
    {
        bool opened = false;
        onNextModalDialog<Dialog>([&opened, action](Dialog& dialog) {
            opened = true;
            action(dialog);
        });
        EXPECT_TRUE(form().actionRotary_Setup->isEnabled());
        form().actionRotary_Setup->trigger();
        return opened;
    }
    static void press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which)->click();
    }
};

} // namespace

TEST_F(RotarySetupWindow, GrblOpensTheGantryDialog)
{
    Protocol_GRBL grbl;
    UserDevice record;
    record.Name = QStringLiteral("GRBL");
    use(grbl, record);
    ASSERT_TRUE(runWith<RotarySetupDialog>([](RotarySetupDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Rotary Setup");
        saveScreenshot(dialog, QStringLiteral("RotarySetup-window"));
        dialog.findChild<QCheckBox*>(QStringLiteral("cbEnableRotary"))->setChecked(true);
        press(dialog, QDialogButtonBox::Ok);
    }));
    EXPECT_TRUE(record.Settings.value("rotaryMode").toBool());
    bool on = false;
    EXPECT_TRUE(grbl.GetRotaryEnabled(&on));
    EXPECT_TRUE(on);
}

TEST_F(RotarySetupWindow, AGalvoDriverOpensTheGalvoDialog)
{
    FakeGalvoDriver marker;
    use(marker, marker.device);
    ASSERT_TRUE(runWith<RotarySetupDialog_Galvo>([](RotarySetupDialog_Galvo& dialog) {
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("cbEnableRotary"))->isHidden());
        press(dialog, QDialogButtonBox::Cancel);
    }));
    EXPECT_FALSE(marker.device.Settings.contains("rotarySteps")); // Cancel stores nothing
}

TEST_F(RotarySetupWindow, WithoutADeviceItSaysSo)
{
    ASSERT_EQ(currentProtocol(), nullptr);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    windowParts(*window).commandTable().row(QLatin1String("actionRotary_Setup"))->run(*window);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "No device configured");
    EXPECT_EQ(boxes.seen().first().text, "You have not selected a device from the devices list");
}
