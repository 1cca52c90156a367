#pragma once

#include "shapes/text/TextFont.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class AppContext;
class EditWindow;
class QTextOptions;
class QToolBar;
class SettingsPreviewHost;
class Shape;

// The main window's share of the fonts: the SHX loader, the text options
// panel on the text tool bar (fed the selection, the canvas's text tool
// through its hook), and the recent font an undoable font change hands in.
class TextFontsController : public QObject
{
    Q_OBJECT
public:
    struct Window {
        QWidget* window;      // receives the application events
        QToolBar* textBar;    // holds the panel
        EditWindow* canvas;
        SettingsPreviewHost* settings;
        // The selection the panel shows and edits.
        const AppContext& context;
    };
    static constexpr int recentFontDelayMs = 3000;

    explicit TextFontsController(const Window& parts);
    ~TextFontsController() override;

    QTextOptions& panel() const { return *options; }
    // After the preferences are loaded: the SHX fonts, then the default font.
    void preferencesLoaded();
    // Reads the system's outline fonts anew (refreshFontDatabase), fills the
    // registry's SHX side from "SHXPath" and announces a font database change
    // (the shared font list rebuilds). The desktop announces no font change,
    // so fonts installed while the program runs appear here.
    void loadShxFonts();
    // The folder named by "SHXPath" was missing at the last load.
    bool shxFolderMissing() const { return folderMissing; }
    void updateFromSelection();
    // A font given to texts, marked as recent once the user rests on it.
    void rememberTextFont(const TextFont& font);
    QTimer& recentFontTimer() { return recentTimer; }

public slots:
    void recent_font_timer();

private:
    Window parts;
    QTextOptions* options; // owned by the tool bar
    QTimer recentTimer;
    TextFont pendingFont;
    bool folderMissing = false;
};

// Makes the toolkit read the system's font database anew: the compiled-in
// refresh font (":/res/fonts/GarbageFont.ttf") is added to the application
// fonts and removed again at once; nothing else changes.
void refreshFontDatabase();
