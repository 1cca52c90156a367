#pragma once

#include <QList>

class QString;

class MultiActionButton;
class OriginWidget;
class Protocol;
class QCheckBox;
class QDialog;
class MoveLaserDock;
class QDockWidget;
class QMainWindow;
struct UserDevice;

// What the preferences controller asks of the window for the parts that other
// features still own: their controls follow a reloaded record or a new
// language through these. WindowPreferencesAdapter answers them for the
// window. GUI thread only.
class WindowPreferencesHost
{
public:
    // The docks the layout commands arrange; each is null while its
    // subsystem does not exist.
    struct Docks {
        QDockWidget* artBrowser = nullptr;
        QDockWidget* cameras = nullptr;
        QDockWidget* console = nullptr;
        QDockWidget* macro = nullptr;
        QDockWidget* cutLibrary = nullptr;
        MoveLaserDock* move = nullptr;
        QDockWidget* laserFiles = nullptr;
        QDockWidget* variableText = nullptr;
        QDockWidget* shapeProperties = nullptr;
    };
    // The status bar switches of the canvas's drag handles.
    struct HandleSwitches {
        QCheckBox* move = nullptr;
        QCheckBox* rotate = nullptr;
        QCheckBox* size = nullptr;
        QCheckBox* shear = nullptr;
    };

    virtual QMainWindow& hostWindow() = 0;
    virtual Docks docks() const = 0;
    virtual HandleSwitches handleSwitches() const = 0;
    virtual OriginWidget* anchorSelector() const = 0;
    // The tool bar buttons that open the shape and boolean tool menus.
    virtual QList<MultiActionButton*> toolMenuButtons() const = 0;
    // While set the window's controls ignore their own value changes.
    virtual bool isInitializing() const = 0;
    // The current machine's driver; null without one.
    virtual Protocol* protocol() const = 0;
    virtual void setInitializing(bool initializing) = 0;

    virtual void updateWindowTitle(bool force) = 0;
    virtual void updateUnitControls() = 0;
    virtual void fillStartFromBox() = 0;
    virtual void applySimpleMode(bool simple) = 0;
    virtual void setOriginMode(int mode, bool ask) = 0;
    virtual void applyConsoleDock() = 0;
    virtual void updateCutListIconSize() = 0;
    virtual void refreshRecentMenus() = 0;
    virtual void refreshPaletteIcons(bool labels) = 0;
    virtual void removeDockingShortcuts() = 0;
    virtual void retranslateNumericEdits() = 0;
    // The layer list, recent menus, laser dock, material library and console
    // in the current language.
    virtual void retranslateFeatures() = 0;
    virtual void applyJobButtons(Protocol* driver, const UserDevice& device) = 0;
    // The user's own hotkeys read again (the form's translation brings back
    // the default shortcuts).
    virtual void reloadHotkeys() = 0;
    virtual void fixMenuMnemonics() = 0;

    // Fills the device box again and selects the named device if it is there.
    virtual void refreshDeviceList(const QString& deviceName) = 0;
    // Runs the dialog while the machine poll knows a modal dialog is open.
    virtual void execModal(QDialog& dialog) = 0;
    // Design and, where the machine links them, control units (window/UnitControls).
    virtual void setUnits(int mode) = 0;

protected:
    ~WindowPreferencesHost() = default;
};
