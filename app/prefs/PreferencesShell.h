#pragma once

#include <QString>

// What the preferences need of the application shell: the theme object, the
// settings folder's themes and the desktop's recent documents. The program
// session installs the real one at start-up; until then (and in tests that
// install none) a shell without themes answers: no themes folder, no theme
// names, no current theme, and recent documents go nowhere.
class PreferencesShell
{
public:
    virtual ~PreferencesShell() = default;
    // The display name of a theme file, as the theme object loads it (it
    // falls back to its built-in theme when the file does not load); empty
    // for none.
    virtual QString themeName(const QString& themeFile) const = 0;
    // The user themes folder ("themes" of the settings folder).
    virtual QString themesFolder() const = 0;
    // The program's current theme: its name, whether it has been applied to
    // the application, and renaming it.
    virtual QString currentThemeName() const = 0;
    virtual bool currentThemeApplied() const = 0;
    virtual void renameCurrentTheme(const QString& name) = 0;
    // Reports a path to the desktop's list of recently used documents.
    virtual void addToRecentDocuments(const QString& path) = 0;
};

// The installed shell, or the one without themes.
PreferencesShell& preferencesShell();
// Installs a shell (not owned; null puts back the one without themes).
void setPreferencesShell(PreferencesShell* shell);
