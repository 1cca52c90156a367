#pragma once

#include "window/WindowPlacement.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AppContext;
class LaserEventSignals;
class LanguageMenu;
class Preferences;
class QCheckBox;
class QLabel;
class QNumEntry;
class QToolBar;
class QWidget;
class Shape;
struct UserDevice;
class WindowPreferencesHost;

namespace Ui {
class MainWindow;
}

// The preferences record applied to the window and the window's state saved
// back; the display font and tool icon sizes; the default layout; the docking
// options of the Docking tool bar; the Language menu and the retranslation of
// the window; and the small commands beside them (open-shape selection, the
// device box refresh, the preferences export) and the settings dialog. The window builds it once its
// docks exist and forwards to it the language and preference events.
class WindowPreferences : public QObject, public WindowRestoreTarget
{
    Q_OBJECT
public:
    // It follows the view changes of the context's project and the save and
    // reload requests of the application events, when given.
    WindowPreferences(AppContext& context, Ui::MainWindow& form, WindowPreferencesHost& host,
                      LaserEventSignals* requests = nullptr);
    ~WindowPreferences() override;

    // Applies the preferences record to the window; without skipLoad it is
    // first read from the settings folder (a failed read applies nothing).
    void loadPreferences(bool skipLoad);
    // The set-up that needs the applied record: docking options, units,
    // device list with the "--devname" device, Start From box, simple mode.
    void postPrefsSetup();
    // Stores the window's own state in the preferences and saves them.
    bool savePreferences();
    // Reads the record again and applies it, with the set-up that needs it.
    void reloadPreferences();
    // The view settings changed: the view style's check marks follow the preferences.
    void showViewStyle();
    // A feature changed the preference stored under key (Preferences::changed):
    // the window shows it; an empty key applies the record read anew.
    void followPreference(const QString& key);
signals:
    // loadPreferences applied a record.
    void preferencesApplied();

public:
    // Whether the help shows its usage notes on first show (the preferences
    // did not load).
    bool notesDueOnFirstShow() const { return showNotesOnFirstShow; }
    // No preferences could be loaded at this start: the notes are due on first show.
    void noteFirstRun();
    bool firstRun() const { return firstRunStart; }
    // The first show's notes: Help and Notes on its notes, once.
    void showFirstRunNotes();

    void applyDisplayFontSize(float size) override;
    void setToolIconSize(int step) override;
    // The window's first show restores no more than its place and sizes.
    void runDisplayChecks() override {}
    void applyDockVisibility() override {}
    bool shiftHeld() const override;

    // The Language menu over the folders; tests give their own folders.
    void initLanguageMenu();
    void setLanguage(const QString& code);
    void checkLanguageAction(const QString& code);
    LanguageMenu* languages() const { return languageMenu; }
    QStringList languageFolders;
    QString currentLocaleName;

    QList<Shape*> selectOpenShapes(bool fillLayersOnly);
    // The settings dialog; the window then follows what it changed (font and
    // icon sizes, units, simple mode, palette labels, autosave interval).
    void showSettingsDialog();

    QCheckBox* dockMoveAsGroupButton = nullptr;
    QCheckBox* dockLockInnerButton = nullptr;
    QCheckBox* dockQuickNestLockRotationButton = nullptr;
    QNumEntry* dockPaddingEntry = nullptr;
    QNumEntry* dockEdgeBufferEntry = nullptr;

public slots:
    // On a screen too short for the window, the laser dock joins the layer list's tabs.
    void on_doWindowSizeCheck();
    void on_actionReset_to_Default_Layout_triggered();
    void on_actionSelect_open_vectors_triggered();
    void on_actionSelect_open_shapes_set_to_scan_triggered();
    void on_actionExport_Prefs_triggered();
    // A dated preferences backup chosen in the backup browser replaces the
    // preferences (only while the project is untouched).
    void on_actionLoad_Prefs_Backup_triggered();
    // The help dialog, on the usage notes page while they are due.
    void on_actionHelp_and_Notes_triggered();
    void on_actionSettingsMenu_triggered();
    void on_actionSettingsTool_triggered();
    void slotLanguageChanged(const QString& code);

protected:
    // A language or locale change of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectActions();
    void applyToolBarIconSize(QToolBar* bar, int step);
    void arrangeDefaultDocks(bool tabbed);
    void createDockOptions();
    void retranslateDockOptions();
    // The docking distances in the design units.
    void showDockEntries();
    void storeDockEntry(QNumEntry* entry, float Preferences::*field, bool finished);
    void retranslateWindow();

    AppContext& context;
    Ui::MainWindow& ui;
    WindowPreferencesHost& host;
    // The window's event signals: the camera controls' refresh after the settings.
    LaserEventSignals* events = nullptr;
    bool showNotesOnFirstShow = false;
    bool firstRunStart = false; // kept once the notes were shown (no update check on a first run)
    float baseFontPixelSize = 0.0f;
    QString baseStyleSheet;
    bool baseStyleSheetTaken = false;
    LanguageMenu* languageMenu = nullptr;
    QPointer<QWidget> dockOptions;
    QLabel* dockPaddingLabel = nullptr;
    QLabel* dockEdgeBufferLabel = nullptr;
};
