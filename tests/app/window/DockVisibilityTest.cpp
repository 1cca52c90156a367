#include "window/DockVisibility.h"

#include "GlobalStateFixture.h"
#include "device/UserDevice.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

class DockVisibilityTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        for (const QString& key : DockVisibility::defaults().keys()) {
            auto* dock = new QDockWidget(key, &window);
            window.addDockWidget(Qt::RightDockWidgetArea, dock);
            docks.insert(key, dock);
            visibility.add(key, dock);
        }
        window.show();
    }

    QMainWindow window;
    QMap<QString, QDockWidget*> docks;
    DockVisibility visibility;
};

} // namespace

TEST_F(DockVisibilityTest, ADeviceWithoutChoicesGetsTheDefaults)
{
    UserDevice device;
    visibility.apply(&device);
    for (auto entry = DockVisibility::defaults().cbegin(); entry != DockVisibility::defaults().cend(); ++entry)
        EXPECT_EQ(docks[entry.key()]->isVisible(), entry.value()) << entry.key().toStdString();
    EXPECT_TRUE(DockVisibility::defaults().value("DockState_Move"));
    EXPECT_FALSE(DockVisibility::defaults().value("DockState_Console"));
}

TEST_F(DockVisibilityTest, EachDeviceKeepsItsOwnChoice)
{
    UserDevice laser;
    UserDevice engraver;
    visibility.apply(&laser);
    docks["DockState_Console"]->show();
    docks["DockState_Move"]->hide();
    visibility.store(&laser);
    EXPECT_EQ(laser.Settings.value("DockState_Console").toBool(), true);
    EXPECT_EQ(laser.Settings.value("DockState_Move").toBool(), false);

    visibility.apply(&engraver);
    EXPECT_FALSE(docks["DockState_Console"]->isVisible());
    EXPECT_TRUE(docks["DockState_Move"]->isVisible());

    visibility.apply(&laser);
    EXPECT_TRUE(docks["DockState_Console"]->isVisible());
    EXPECT_FALSE(docks["DockState_Move"]->isVisible());

    visibility.apply(nullptr);
    EXPECT_TRUE(docks["DockState_Console"]->isVisible()) << "no device: nothing changes";
}

TEST_F(DockVisibilityTest, AMachinesDefaultsStandInForTheTablesOnlyWhereTheRecordHasNoChoice)
{
    UserDevice console;
    console.Settings.insert("DockState_Macros", false);
    visibility.apply(&console, {{"DockState_Console", true}, {"DockState_Macros", true}});
    EXPECT_TRUE(docks["DockState_Console"]->isVisible()) << "the machine's default";
    EXPECT_FALSE(docks["DockState_Macros"]->isVisible()) << "the record's choice";
    EXPECT_FALSE(docks["DockState_ArtBrowser"]->isVisible()) << "the table's default";
}

TEST_F(DockVisibilityTest, AHiddenWindowStoresNothing)
{
    UserDevice device;
    docks["DockState_Move"]->show();
    window.hide();
    visibility.store(&device);
    EXPECT_TRUE(device.Settings.isEmpty()) << "a hidden window's docks all read hidden";
    window.show();
    visibility.store(&device);
    EXPECT_TRUE(device.Settings.value("DockState_Move").toBool());
}
