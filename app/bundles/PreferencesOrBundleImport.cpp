#include "bundles/PreferencesOrBundleImport.h"

#include "bundles/BundleImportDialog.h"
#include "context/AppContext.h"
#include "files/PreferencesImport.h"
#include "prefs/PreferenceFiles.h"

#include "base/LaserEvent.h"

void importPreferencesOrBundle(AppContext& context, QWidget* parent)
{
    const QString path = choosePreferencesImportFile(parent, context.document(), true);
    switch (importPreferencesFile(path, parent)) {
    case PreferencesImportResult::Preferences:
        if (loadPreferencesWithBackup())
            sendLaserEvent(LE_ReloadPreferences);
        break;
    case PreferencesImportResult::Bundle:
        runBundleImport(path, parent, false, false, context);
        break;
    case PreferencesImportResult::Nothing:
        break;
    }
}
