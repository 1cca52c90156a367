#include "application/ProgramSession.h"

#include "mainwindow/MainWindow.h"
#include "application/RecentDocuments.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "devices/DeviceWizard.h"
#include "devices/ProgramGalvoImporters.h"
#include "dialogs/NewDeviceWizard.h"
#include "prefs/Preferences.h"
#include "prefs/PreferencesSession.h"
#include "machinehead/ToolModel.h"
#include "theme/SettingsFolder.h"
#include "theme/Core_Theme.h"
#include "widgets/FileDialog.h"

#include "base/LaserEvent.h"

namespace {

WebServers configuredServers(Preferences& prefs)
{
    return {prefs.DocsResourcesServer, prefs.ReleaseFilesServer};
}

} // namespace

ProgramSession::ProgramSession()
    : preferencesSession(std::make_unique<PreferencesSession>()),
      webServices(createWebServices(settingsFolder(), configuredServers(preferencesSession->preferences()))),
      projectSession(std::make_unique<ProjectSession>()), machineSession(std::make_unique<MachineSession>())
{
    // The machine-head model reports its changes to the window from here on.
    machineSession->tools().connectSignals();
    // The device-linked preferences are those of the session's machine.
    preferencesSession->preferences().setMachine(machineSession.get());
    setFileDialogBypass([prefs = &preferencesSession->preferences()] { return prefs->BypassSystemDialogs; });
    setPreferencesShell(this);
    // Every new-device wizard reads the galvo kinds' foreign files through the
    // same importers, and the program's state through its sessions.
    auto galvoImporters = std::make_shared<ProgramGalvoImporters>();
    setDeviceWizardFactory(deviceWizardFactoryFor<NewDeviceWizard>(
        [galvoImporters, project = projectSession.get(), machine = machineSession.get(),
         prefs = &preferencesSession->preferences()](NewDeviceWizard& wizard) {
            wizard.setGalvoImporters(galvoImporters);
            wizard.setProgram(*project, *machine, prefs);
        }));
    mainWindow = std::make_unique<MainWindow>(*projectSession, *machineSession);
}

ProgramSession::~ProgramSession()
{
    setLaserEventTarget(nullptr);
    mainWindow.reset();
    setFileDialogBypass({});
    preferencesSession.reset();
    // What the session installed goes with it.
    setDeviceWizardFactory({});
    setPreferencesShell(nullptr);
}

void ProgramSession::show()
{
    mainWindow->show();
    mainWindow->scheduleFirstShow(!preferencesSession->loadedFromFile());
}

ProjectFiles& ProgramSession::projectFiles()
{
    return mainWindow->projectFiles();
}

Preferences& ProgramSession::preferences()
{
    return preferencesSession->preferences();
}

// What the preferences ask of the program: the themes as the theme object
// reads them, and the desktop's recent list, which files that join the
// recent-files list also go to.
QString ProgramSession::themeName(const QString& themeFile) const
{
    return Core_Theme(themeFile).name();
}

QString ProgramSession::themesFolder() const
{
    return ::themesFolder();
}

QString ProgramSession::currentThemeName() const
{
    return appTheme().name();
}

bool ProgramSession::currentThemeApplied() const
{
    return appTheme().isApplied();
}

void ProgramSession::renameCurrentTheme(const QString& name)
{
    appTheme().setName(name);
}

void ProgramSession::addToRecentDocuments(const QString& path)
{
    ::addToRecentDocuments(path);
}
