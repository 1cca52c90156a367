#include "bundles/PreferencesOrBundleImport.h"

#include "bundles/BundleImportDialog.h"
#include "context/AppContext.h"
#include "files/PreferencesImport.h"
#include "prefs/PreferenceFiles.h"
#include "prefs/Preferences.h"

void importPreferencesOrBundle(AppContext& context, QWidget* parent)
{
    const QString path = choosePreferencesImportFile(parent, context.document(), true);
    switch (importPreferencesFile(context.preferences(), path, parent)) {
    case PreferencesImportResult::Preferences:
        if (Preferences* prefs = context.preferences(); prefs && loadPreferencesWithBackup(*prefs))
            emit prefs->changed(QString());
        break;
    case PreferencesImportResult::Bundle:
        runBundleImport(path, parent, false, false, context);
        break;
    case PreferencesImportResult::Nothing:
        break;
    }
}
