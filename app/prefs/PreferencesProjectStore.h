#pragma once

#include "document/ProjectPreferences.h"

class Preferences;

// The preferences record as the core's project preferences: keys of stored
// fields read and write the record (the job-origin keys through the
// device-linked accessors); other keys answer the built-in defaults.
class PreferencesProjectStore : public ProjectPreferences
{
public:
    explicit PreferencesProjectStore(Preferences& preferences) : prefs(preferences) {}

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;

private:
    Preferences& prefs;
};
