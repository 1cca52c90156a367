#include "mainwindow/WindowPreferences.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"

#include "mainwindow/WindowPreferencesHost.h"
#include "move/OriginWidget.h"
#include "ui_MainWindow.h"

#include "device/UserDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

// The window's side of the controller, recording what it was asked in order;
// the device box's entry changes are noted with the refresh flag they met.
class RecordingHost : public WindowPreferencesHost
{
public:
    explicit RecordingHost(QMainWindow& window) : window(window) {}

    QMainWindow& hostWindow() override { return window; }
    Docks docks() const override { return {}; }
    HandleSwitches handleSwitches() const override
    {
        return {&handles[0], &handles[1], &handles[2], &handles[3]};
    }
    OriginWidget* anchorSelector() const override { return &anchor; }
    QList<MultiActionButton*> toolMenuButtons() const override { return {}; }
    bool isInitializing() const override { return initializing; }
    void setInitializing(bool value) override { initializing = value; }
    Protocol* protocol() const override { return nullptr; }
    void updateWindowTitle(bool) override { calls.append("updateWindowTitle"); }
    void updateUnitControls() override { calls.append("updateUnitControls"); }
    void fillStartFromBox() override { calls.append("fillStartFromBox"); }
    void applySimpleMode(bool) override { calls.append("applySimpleMode"); }
    void setOriginMode(int, bool) override { calls.append("setOriginMode"); }
    void applyConsoleDock() override { calls.append("applyConsoleDock"); }
    void updateCutListIconSize() override {}
    void refreshRecentMenus() override { calls.append("refreshRecentMenus"); }
    void refreshPaletteIcons(bool) override { calls.append("refreshPaletteIcons"); }
    void removeDockingShortcuts() override { calls.append("removeDockingShortcuts"); }
    void retranslateNumericEdits() override { calls.append("retranslateNumericEdits"); }
    void retranslateFeatures() override { calls.append("retranslateFeatures"); }
    void applyJobButtons(Protocol*, const UserDevice&) override { calls.append("applyJobButtons"); }
    void reloadHotkeys() override { calls.append("reloadHotkeys"); }
    void fixMenuMnemonics() override { calls.append("fixMenuMnemonics"); }
    void refreshDeviceList(const QString&) override { calls.append("refreshDeviceList"); }
    void execModal(QDialog&) override { calls.append("execModal"); }
    void setUnits(int) override { calls.append("setUnits"); }

    QMainWindow& window;
    mutable QCheckBox handles[4];
    mutable OriginWidget anchor;
    bool initializing = false;
    QStringList calls;
};

class WindowPreferencesTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        form.setupUi(&window);
        host = std::make_unique<RecordingHost>(window);
        controller = std::make_unique<WindowPreferences>(context, form, *host);
    }
    void TearDown() override
    {
        controller.reset();
        host.reset();
        PreferencesFixture::TearDown();
    }

    QMainWindow window;
    Ui::MainWindow form;
    FakeAppContext context;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<WindowPreferences> controller;
};

} // namespace

// The form's translation brings back its default shortcuts, so the user's own
// hotkeys are read again after everything else has its texts, and the menu
// letters give way to them last of all.
TEST_F(WindowPreferencesTest, ALanguageChangeRetranslatesThenRestoresTheUsersHotkeys)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);

    ASSERT_GE(host->calls.size(), 3) << host->calls.join(", ").toStdString();
    EXPECT_EQ(host->calls.first(), "removeDockingShortcuts");
    EXPECT_TRUE(host->calls.contains("retranslateFeatures"));
    EXPECT_EQ(host->calls.mid(host->calls.size() - 2), QStringList({"reloadHotkeys", "fixMenuMnemonics"}));
    EXPECT_EQ(host->calls.count("reloadHotkeys"), 1) << "one change, one retranslation";
}
