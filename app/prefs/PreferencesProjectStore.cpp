#include "prefs/PreferencesProjectStore.h"

#include "prefs/Preferences.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcProjectStore, "corvane.preferences")
}

QVariant PreferencesProjectStore::value(const QString& key) const
{
    const QVariant stored = prefs.value(key);
    return stored.isValid() ? stored : MemoryProjectPreferences::builtInDefault(key);
}

void PreferencesProjectStore::setValue(const QString& key, const QVariant& value)
{
    if (!prefs.setValue(key, value))
        qCWarning(lcProjectStore) << "Not a stored preference, not kept:" << key;
}
