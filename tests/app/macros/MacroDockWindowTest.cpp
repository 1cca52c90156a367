#include "app/MainWindowFixture.h"

#include "DebianTool.h"
#include "Screenshots.h"
#include "WaitUntil.h"

#include "console/ConsoleWidget.h"
#include "machine/MachinePanel.h"
#include "macros/MacroDock.h"
#include "macros/MacroEditDialog.h"
#include "macros/MacroManageDialog.h"
#include "macros/MacroWidget.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// The window's macro dock through device switches: shown with the console for
// a G-code machine, hidden for a DSP one, its buttons the current device's.

namespace {

class MacroDockWindow : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        appStartupRecord().settingsFolderCache = temp.path();
        MainWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
        grbl = addDevice(QStringLiteral("GRBL"), QStringLiteral("Shop GRBL"));
        grbl->Macros = {{QStringLiteral("Home"), QStringLiteral("$H\n")}, {QStringLiteral("Park"), QStringLiteral("G0 X0\n")}};
        ruida = addDevice(QStringLiteral("Ruida"), QStringLiteral("Shop DSP"));
    }
    void TearDown() override
    {
        window.reset(); // releases the driver before the records go
        MainWindowFixture::TearDown();
    }

    UserDevice* addDevice(const QString& kind, const QString& name)
    {
        auto* device = new UserDevice;
        device->Name = kind;
        device->DisplayName = name;
        device->ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        device->Width = 400.0f;
        device->Height = 300.0f;
        prefs->DeviceList.append(device);
        return device;
    }
    // The device box's road: the record made current, then selected without connecting.
    void select(UserDevice* device)
    {
        appStartupRecord().device = device;
        windowParts(*window).devices().selectDevice(device, QString(), false);
    }
    MacroDock* dock() const { return qobject_cast<MacroDock*>(windowParts(*window).macroDock()); }
    QStringList labels() const
    {
        QStringList texts;
        for (const QPushButton* button : dock()->macroWidget()->macroButtons())
            texts << button->text();
        return texts;
    }
    QString consoleText() const { return windowParts(*window).machinePanel()->console()->textView()->toPlainText(); }

    UserDevice* grbl = nullptr;
    UserDevice* ruida = nullptr;
};

TEST_F(MacroDockWindow, BothDocksShowForAGcodeDriverAndHideForADspOne)
{
    ASSERT_NE(dock(), nullptr);
    EXPECT_EQ(dock()->objectName(), "Macros");
    EXPECT_EQ(dock()->windowTitle(), "Macros");
    const auto shown = [&](QDockWidget* d) { return d->isVisibleTo(window.get()) && d->isEnabled(); };
    const auto hidden = [&](QDockWidget* d) { return !d->isVisibleTo(window.get()) && !d->isEnabled(); };
    struct Step {
        UserDevice* device;
        bool docks;
    };
    for (const Step& step : {Step{grbl, true}, Step{ruida, false}, Step{grbl, true}, Step{nullptr, false}}) {
        select(step.device);
        const QString name = step.device ? step.device->DisplayName : QStringLiteral("no device");
        if (step.device) {
            ASSERT_NE(windowParts(*window).protocol(), nullptr) << name.toStdString();
        }
        EXPECT_EQ(windowParts(*window).consoleDock()->isVisibleTo(window.get()), step.docks) << name.toStdString();
        EXPECT_TRUE(step.docks ? shown(dock()) : hidden(dock())) << name.toStdString();

        // Reset to Default Layout puts the docks back as the driver has them.
        dock()->setVisible(!step.docks);
        dock()->setEnabled(!step.docks);
        windowParts(*window).consoleDock()->setVisible(!step.docks);
        form().actionReset_to_Default_Layout->trigger();
        EXPECT_EQ(windowParts(*window).consoleDock()->isVisibleTo(window.get()), step.docks) << name.toStdString();
        EXPECT_TRUE(step.docks ? shown(dock()) : hidden(dock())) << "after the reset, " << name.toStdString();
    }
}

TEST_F(MacroDockWindow, EverySwitchShowsTheDevicesOwnMacros)
{
    UserDevice* other = addDevice(QStringLiteral("GRBL"), QStringLiteral("Garage GRBL"));
    other->Macros = {{QStringLiteral("Air"), QStringLiteral("M8\n")}};
    select(grbl);
    EXPECT_EQ(labels(), (QStringList{"Home", "Park"}));
    select(other);
    EXPECT_EQ(labels(), QStringList{"Air"});
    select(ruida);
    grbl->Macros.append({QStringLiteral("Fan"), QStringLiteral("M7\n")});
    select(grbl);
    EXPECT_EQ(labels(), (QStringList{"Home", "Park", "Fan"}));
    EXPECT_TRUE(form().menuWindow->actions().contains(dock()->toggleViewAction()));
}

// The driver of a selected, unconnected machine refuses the macro: the click
// shows its warning in the console, where the user is looking.
TEST_F(MacroDockWindow, ARefusedMacroIsReportedInTheConsole)
{
    select(grbl);
    ASSERT_FALSE(windowParts(*window).protocol()->IsConnected());
    QTest::mouseClick(dock()->macroWidget()->macroButtons()[1], Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        windowParts(*window).uiTimerTick();
        return consoleText().contains("Cannot send macro Park");
    }, 5000)) << consoleText().toStdString();
    EXPECT_TRUE(windowParts(*window).consoleDock()->isVisibleTo(window.get()));
}

TEST_F(MacroDockWindow, ManagedMacrosReachThePreferencesFile)
{
    select(grbl);
    MacroWidget* widget = dock()->macroWidget();
    QTest::mouseClick(widget->manageButton(), Qt::LeftButton);
    auto* manage = widget->findChild<MacroManageDialog*>();
    ASSERT_NE(manage, nullptr);
    manage->findChild<QPushButton*>(QStringLiteral("pbAdd"))->click();
    auto* edit = manage->findChild<MacroEditDialog*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit->labelEdit(), QStringLiteral("Air"));
    edit->labelEdit()->insert(QStringLiteral(" \u00e9")); // typed keys are ASCII only
    edit->contentEdit()->setPlainText(QStringLiteral("M8"));
    edit->buttons()->button(QDialogButtonBox::Ok)->click();
    manage->list()->setCurrentRow(0);
    EXPECT_TRUE(saveScreenshot(*manage, "MacroManageDialog"));
    manage->findChild<QPushButton*>(QStringLiteral("pbDelete"))->click();
    manage->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(labels(), (QStringList{"Park", "Air \u00e9"}));
    dock()->raise(); // its tab in front of the layer list's
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*dock(), "MacroDock"));

    sendLaserEvent(LE_SavePreferences);
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString file = temp.filePath(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(QFile::exists(file));
    const DebianToolRun macros = runDebianTool(
        QStringLiteral("jq"),
        {"-c", "[.. | objects | select(.DisplayName == \"Shop GRBL\") | .Macros[] | [.Label, .Content]]", file});
    ASSERT_EQ(macros.exitCode, 0) << macros.errors.constData();
    EXPECT_EQ(QString::fromUtf8(macros.output.trimmed()),
              QString::fromUtf8("[[\"Park\",\"G0 X0\\n\"],[\"Air \u00e9\",\"M8\\n\"]]"));
}

} // namespace
