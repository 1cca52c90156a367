#pragma once

#include "app/PreferencesFixture.h"

#include "TestFiles.h"

#include "AppStartupRecord.h"

// A global preferences record (PreferencesFixture) whose settings folder is
// the temporary folder.
class SettingsFolderFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
    }

    QString prefsPath() const { return path("prefs.ini"); }
    QString backupPath(const QString& name) const { return path("backup/prefs/" + name); }

    // A preferences document that sets one key.
    static QByteArray fontDocument(const char* font)
    {
        return QByteArray("{\"DefaultFontName\": \"") + font + "\"}";
    }
};
