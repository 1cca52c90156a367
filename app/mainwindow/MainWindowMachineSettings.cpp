// The preferences backup command (the machine settings editor is opened by
// machine/MachinePanel).
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowPreferences.h"

#include "backups/BackupBrowser.h"
#include "files/PreferencesImport.h"
#include "messages/MessageBoxes.h"
#include "prefs/PrefsBackupHandler.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"

void MainWindow::on_actionLoad_Prefs_Backup_triggered()
{
    const ProjectDocument* document = appStartupRecord().document;
    if (document && !document->IsPristine()) {
        showWarningMessage(tr("Load Preferences Backup"),
                           tr("You may not import preferences with an active project. Please select File > New from "
                              "the menu and try again."),
                           false, false, this);
        return;
    }
    const PrefsBackupHandler handler;
    BackupBrowser browser(handler);
    if (browser.exec() != QDialog::Accepted || browser.selectedPath().isEmpty())
        return;
    // The backups are preferences files; no bundle import exists yet.
    if (importPreferencesFile(browser.selectedPath(), this) == PreferencesImportResult::Preferences) {
        preferencesController->loadPreferences(false);
        preferencesController->postPrefsSetup();
    }
}
