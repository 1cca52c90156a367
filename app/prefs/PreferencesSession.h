#pragma once

#include <memory>

class Preferences;

// The program's preferences for as long as the main window lives: the global
// record is created and installed, loaded from "prefs.ini" (falling back to
// the backups) and the backup folder is tidied; at the end the record is
// saved with a dated backup and uninstalled. main holds one around the window.
class PreferencesSession
{
public:
    PreferencesSession();
    ~PreferencesSession();
    PreferencesSession(const PreferencesSession&) = delete;
    PreferencesSession& operator=(const PreferencesSession&) = delete;

    Preferences& preferences() { return *record; }
    // Whether a preferences file (or a backup) was read: false on a first run.
    bool loadedFromFile() const { return loaded; }
    // The record the program runs with (a session's, or a test's); null
    // while none is installed. For code outside every context only.
    static Preferences* installed();

private:
    std::unique_ptr<Preferences> record;
    bool loaded = false;
};
