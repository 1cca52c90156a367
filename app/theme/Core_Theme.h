#pragma once

#include "iconthemer/IconTheme.h"
#include "theme/ThemeRoles.h"

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>

#include <array>

class QJsonObject;

// Colour scheme values of Core_Theme::colorScheme.
inline constexpr int lightColorScheme = 0;
inline constexpr int darkColorScheme = 1;

// The program's colours: the application palette, the workspace colours,
// the layer colours with the text colour for each, and the icon colours handed
// to the icon plug-in. Read from a theme file (JSON, one of the two built-in
// ones under ":/res/themes/" or a user's file in the themes folder); the
// program never writes one. One instance lives in the global state record
// (appTheme()); preferences make temporary ones to list theme names.
// GUI thread only.
class Core_Theme
{
public:
    static constexpr char builtInLightPath[] = ":/res/themes/classic_light.json";
    static constexpr char builtInDarkPath[] = ":/res/themes/classic_dark.json";
    // Theme files are a few kilobytes; anything far larger is not one.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

    // Reads the built-in theme that matches the system colour scheme.
    Core_Theme();
    // Reads the file; the built-in light theme when that fails.
    explicit Core_Theme(const QString& path);
    Core_Theme(const Core_Theme&) = delete;
    Core_Theme& operator=(const Core_Theme&) = delete;

    // Reads a file or ":/" resource. Every field changes only when the whole
    // file was read; a failed read leaves the theme as it was.
    bool load(const QString& path);
    bool loadBuiltIn(bool dark);
    // Makes this the current theme: hash, application palette, icon colours,
    // and the desktop icon theme of its colour scheme.
    void apply();
    bool isApplied() const { return applied; }

    QString name() const { return content.name; }
    // Keeps only the allowed name characters and trims blanks and full stops
    // at both ends; an empty text changes nothing.
    void setName(const QString& text);
    QString description() const { return content.description; }
    int version() const { return content.version; }
    bool isReadOnly() const { return content.readOnly; }
    bool isFlatStyle() const { return content.flatStyle; }
    int colorScheme() const { return content.scheme; } // 0 light, 1 dark

    QColor paletteColor(QPalette::ColorRole role, QPalette::ColorGroup group) const;
    const QPalette& palette() const { return content.palette; }
    QColor workspaceColor(WorkspaceColorRole role) const;
    QColor layerColor(int index) const;
    QColor layerTextColor(int index) const;
    const IconTheme& iconTheme() const { return content.icons; }

    // The cached digest of everything the theme holds; computed when stale.
    quint64 themeHash();
    bool isHashValid() const { return hashValid; }

    // Debug lines for each reading step; off unless a developer sets it.
    bool diagnostics = false;

private:
    // Everything a theme file sets: read into a scratch copy, taken whole.
    struct Content {
        int version = 1;
        QString name;
        QString description;
        bool readOnly = false;
        bool flatStyle = false;
        int scheme = lightColorScheme;
        QPalette palette;
        IconTheme icons;
        std::array<QColor, workspaceColorRoleCount> workspace;
        std::array<QColor, layerColorCount> layers;
        std::array<QColor, layerColorCount> layerTexts;
    };

    void setDefaults();
    bool deserializeTheme(const QByteArray& bytes);
    bool deserializeHeader(const QJsonObject& root, Content& scratch) const;
    bool deserializePalette(const QJsonObject& object, QPalette& palette) const;
    bool deserializeIconGroup(const QJsonObject& object, IconTheme& iconTheme) const;
    bool deserializeWorkspace(const QJsonObject& object, Content& scratch) const;
    quint64 generateHash();
    void trace(const QString& text) const;

    Content content;
    bool applied = false;
    bool hashValid = false;
    quint64 hash = 0;
};

// The program's theme in the global state record, created on first use from
// the built-in theme of the system colour scheme. GUI thread only.
Core_Theme& appTheme();

// The folder of user themes: the settings folder's "themes", created when missing.
QString themesFolder();
// "theme.ini" in the themes folder: the user's choice, the path on its first line.
QString themeIniPath();
// The theme file named in "theme.ini"; empty when there is none. A named file
// that does not exist makes "theme.ini" go away.
QString themeFilePath();
