#pragma once

#include <QMap>
#include <QString>

class Core_Theme;
class QColor;

// Named style sheets in the theme's colours and the program's text sizes.
// Templates hold placeholders between dollar signs: a workspace colour role
// ($CriticalFill$), a palette role of the active group ($Window$) or a text
// style ($H3$, $Code$). They are expanded against the attached theme and
// cached until the theme's hash or the base font size changes. Some are
// rich-text fragments whose "%1" (and "%2") the caller fills. One instance
// lives in the global state record (appThemeStyleSheets()). GUI thread only:
// a lookup may regenerate.
class ThemeStyleSheets
{
public:
    static constexpr float defaultBaseFontSize = 7.0f;
    static constexpr float minimumBaseFontSize = 6.0f;

    ThemeStyleSheets() = default;
    ThemeStyleSheets(const ThemeStyleSheets&) = delete;
    ThemeStyleSheets& operator=(const ThemeStyleSheets&) = delete;

    // Not owned; null detaches. Regenerates when the theme's hash differs
    // from the one the cache was built from.
    void attachTheme(Core_Theme* theme);
    // The expanded style sheet; empty without a theme or for an unknown name.
    QString styleSheet(const QString& name);
    // Base text size in pixels; the main window sets its interface font's size.
    float fontSize() const { return baseFontSize; }
    void setBaseFontSize(float size);
    // Rebuilds text styles and every style sheet; nothing without a theme.
    void regenerate();

private:
    void buildTemplates();
    void buildTextStyles();
    QString expand(QString text) const;
    void substituteWorkspaceColors(QString& text) const;
    void substitutePaletteColors(QString& text) const;
    void substituteTextStyles(QString& text) const;

    QMap<QString, QString> templates;
    QMap<QString, QString> generated;
    QMap<QString, QString> textStyles;
    Core_Theme* theme = nullptr;
    quint64 generatedHash = 0;
    float baseFontSize = defaultBaseFontSize;
    float styleFontSize = 0.0f; // the size the text styles were built from
};

// The style sheets in the global state record, created on first use with no
// theme attached. GUI thread only.
ThemeStyleSheets& appThemeStyleSheets();

// The family of program code and G-code text: "Consolas" where it is
// installed, else the system's fixed-pitch family.
QString codeFontFamily();

// "rgba( r, g, b, a )" with components 0 to 255, as style sheets take it.
QString styleSheetColorText(const QColor& color);
