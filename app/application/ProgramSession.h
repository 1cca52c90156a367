#pragma once

#include "prefs/PreferencesShell.h"
#include "web/WebServices.h"

#include <memory>

class MachineSession;
class MainWindow;
class ProjectFiles;
class ProjectSession;
class Preferences;
class PreferencesSession;

// The program from its preferences to its shown window, as `main` runs it
// once the single-copy check has passed: the preferences loaded, the web
// services over the settings folder, recent files also reported to the
// desktop, the new-device wizard installed, the project and machine
// sessions, then the main window, which lends the three sessions to the
// features (AppContext). The
// destructor shuts down in the program's order: the window goes, then the
// preferences are saved, then the web services go. The end-to-end tests run
// the same road in their own process. The session is the preferences'
// shell (the theme object and the desktop's recent list) while it lives.
class ProgramSession : private PreferencesShell
{
public:
    ProgramSession();
    ~ProgramSession() override;
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Shows the window and queues its first-show work (the command line's
    // file, the start-up questions).
    void show();

    MainWindow& window() { return *mainWindow; }
    ProjectFiles& projectFiles();
    Preferences& preferences();
    ProjectSession& project() { return *projectSession; }
    MachineSession& machine() { return *machineSession; }

private:
    QString themeName(const QString& themeFile) const override;
    QString themesFolder() const override;
    QString currentThemeName() const override;
    bool currentThemeApplied() const override;
    void renameCurrentTheme(const QString& name) override;
    void addToRecentDocuments(const QString& path) override;

    std::unique_ptr<PreferencesSession> preferencesSession;
    WebServices webServices;
    std::unique_ptr<ProjectSession> projectSession;
    std::unique_ptr<MachineSession> machineSession;
    std::unique_ptr<MainWindow> mainWindow;
};
