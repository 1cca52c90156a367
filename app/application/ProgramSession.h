#pragma once

#include "web/WebServices.h"

#include <memory>

class MainWindow;
class Preferences;
class PreferencesSession;

// The program from its preferences to its shown window, as `main` runs it
// once the single-copy check has passed: the preferences loaded, the web
// services over the settings folder, recent files also reported to the
// desktop, the new-device wizard installed, then the main window. The
// destructor shuts down in the program's order: the window goes, then the
// preferences are saved, then the web services go. The end-to-end tests run
// the same road in their own process.
class ProgramSession
{
public:
    ProgramSession();
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Shows the window and queues its first-show work (the command line's
    // file, the start-up questions).
    void show();

    MainWindow& window() { return *mainWindow; }
    Preferences& preferences();

private:
    std::unique_ptr<PreferencesSession> preferencesSession;
    WebServices webServices;
    std::unique_ptr<MainWindow> mainWindow;
};
