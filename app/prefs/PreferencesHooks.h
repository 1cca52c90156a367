#pragma once

#include <QString>

#include <functional>

// What the preferences need of services of the application shell that are
// installed at start-up (the theme object, the settings folder, the desktop's
// recent documents). A hook left empty skips its step; tests install fakes.
struct PreferencesHooks {
    // The display name of a theme file, as the theme object loads it (it
    // falls back to its built-in theme when the file does not load).
    std::function<QString(const QString& themeFile)> themeName;
    // The user themes folder ("themes" of the settings folder).
    std::function<QString()> themesFolder;
    // The program's current theme: its name, whether it has been applied to
    // the application, and renaming it.
    std::function<QString()> currentThemeName;
    std::function<bool()> currentThemeApplied;
    std::function<void(const QString& name)> renameCurrentTheme;
    // Reports a path to the desktop's list of recently used documents.
    std::function<void(const QString& path)> addToRecentDocuments;
};

const PreferencesHooks& preferencesHooks();
// Replaces every hook; an empty record removes them.
void setPreferencesHooks(const PreferencesHooks& hooks);
