#pragma once

#include <QString>

// What the settings dialog changes in the main window while it is open: the
// previews of the display font and tool icon sizes (taken back on Cancel) and
// the reload of the SHX fonts after the folder changed; and what it shows of
// the window's state (the command port's trouble). The main window
// implements it and installs itself; without a host these steps are skipped.
class SettingsDialogHost
{
public:
    virtual ~SettingsDialogHost() = default;

    virtual void applyDisplayFontSize(float size) = 0;
    // Also sizes the jog panel's buttons when that panel exists.
    virtual void setToolIconSize(int size) = 0;
    virtual void reloadShxFonts() = 0;
    // Why the allowed command port does not work fully; empty while it works or is off.
    virtual QString commandPortProblem() const = 0;
    // Whether the display's power can be read here ("Ignore 'Start' Button if
    // Monitor is Off" works only then).
    virtual bool canTellDisplayPower() const { return true; }
};

// The installed host (not owned), or null. GUI thread only.
SettingsDialogHost* settingsDialogHost();
void setSettingsDialogHost(SettingsDialogHost* host);
