#include "application/ProgramSession.h"

#include "mainwindow/MainWindow.h"
#include "prefs/PreferencesHooks.h"
#include "application/RecentDocuments.h"
#include "devices/DeviceWizard.h"
#include "dialogs/NewDeviceWizard.h"
#include "prefs/PreferencesSession.h"
#include "theme/SettingsFolder.h"
#include "theme/Core_Theme.h"

#include "base/LaserEvent.h"

namespace {
// What the preferences ask of the program: the themes as the theme object
// reads them, and the desktop's recent list, which files that join the
// recent-files list also go to.
void installPreferencesHooks()
{
    PreferencesHooks hooks;
    hooks.themeName = [](const QString& themeFile) { return Core_Theme(themeFile).name(); };
    hooks.themesFolder = [] { return themesFolder(); };
    hooks.currentThemeName = [] { return appTheme().name(); };
    hooks.currentThemeApplied = [] { return appTheme().isApplied(); };
    hooks.renameCurrentTheme = [](const QString& name) { appTheme().setName(name); };
    hooks.addToRecentDocuments = [](const QString& path) { addToRecentDocuments(path); };
    setPreferencesHooks(hooks);
}
} // namespace

ProgramSession::ProgramSession()
    : preferencesSession(std::make_unique<PreferencesSession>()), webServices(createWebServices(settingsFolder()))
{
    installPreferencesHooks();
    setDeviceWizardFactory(deviceWizardFactoryFor<NewDeviceWizard>());
    mainWindow = std::make_unique<MainWindow>();
}

ProgramSession::~ProgramSession()
{
    setLaserEventTarget(nullptr);
    mainWindow.reset();
    preferencesSession.reset();
    // What the session installed goes with it.
    setDeviceWizardFactory({});
    setPreferencesHooks({});
}

void ProgramSession::show()
{
    mainWindow->show();
    mainWindow->scheduleFirstShow();
}

Preferences& ProgramSession::preferences()
{
    return preferencesSession->preferences();
}
