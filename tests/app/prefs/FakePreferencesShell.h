#pragma once

#include "prefs/PreferencesShell.h"

#include <QStringList>

// A preferences shell a test observes and sets up: a themes folder of its
// own, a current theme it can rename, and the recent documents reported.
// Installed for its lifetime; theme files have no names unless a test's
// subclass names them.
class FakePreferencesShell : public PreferencesShell
{
public:
    FakePreferencesShell() { setPreferencesShell(this); }
    ~FakePreferencesShell() override { setPreferencesShell(nullptr); }
    FakePreferencesShell(const FakePreferencesShell&) = delete;
    FakePreferencesShell& operator=(const FakePreferencesShell&) = delete;

    QString themeName(const QString&) const override { return {}; }
    QString themesFolder() const override { return folder; }
    QString currentThemeName() const override { return currentName; }
    bool currentThemeApplied() const override { return applied; }
    void renameCurrentTheme(const QString& name) override { currentName = name; }
    void addToRecentDocuments(const QString& path) override { recentDocuments.append(path); }

    QString folder;
    QString currentName;
    bool applied = false;
    QStringList recentDocuments;
};
