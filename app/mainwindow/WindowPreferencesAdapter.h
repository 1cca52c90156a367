#pragma once

#include "mainwindow/WindowPreferencesHost.h"

class MainWindow;

// The window's side of its preferences controller: what WindowPreferences asks
// of the window is answered here by the window's controllers (the device box
// and Start From box, the layer list, recent menus, hotkeys, units, simple
// mode, console). Each part may still be missing while the window is being
// built; the calls that can come that early skip it. GUI thread only.
class WindowPreferencesAdapter final : public WindowPreferencesHost
{
public:
    explicit WindowPreferencesAdapter(MainWindow& window) : window(window) {}

    QMainWindow& hostWindow() override;
    Docks docks() const override;
    HandleSwitches handleSwitches() const override;
    OriginWidget* anchorSelector() const override;
    QList<MultiActionButton*> toolMenuButtons() const override;
    bool isInitializing() const override;
    Protocol* protocol() const override;
    void setInitializing(bool initializing) override;

    void updateWindowTitle(bool force) override;
    void updateUnitControls() override;
    void fillStartFromBox() override;
    void applySimpleMode(bool simple) override;
    void setOriginMode(int mode, bool ask) override;
    void applyConsoleDock() override;
    void updateCutListIconSize() override;
    void refreshRecentMenus() override;
    void refreshPaletteIcons(bool labels) override;
    void removeDockingShortcuts() override;
    void retranslateNumericEdits() override;
    void retranslateFeatures() override;
    void applyJobButtons(Protocol* driver, const UserDevice& device) override;
    void reloadHotkeys() override;
    void fixMenuMnemonics() override;
    void refreshDeviceList(const QString& deviceName) override;
    void execModal(QDialog& dialog) override;
    void setUnits(int mode) override;

private:
    MainWindow& window;
};
