#include "window/TextFontsController.h"
#include "context/ProjectSession.h"

#include "canvas/EditWindow.h"
#include "canvas/TextPanelHook.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "context/AppContext.h"
#include "fonts/FontStandardItemModel.h"
#include "context/MachineSession.h"
#include "fonts/QTextOptions.h"
#include "prefs/Preferences.h"
#include "window/SettingsPreviewHost.h"

#include "shapes/Shape.h"
#include "shapes/text/ShxFont.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoSelection.h"
#include "undo/UndoWindowHooks.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QToolBar>

TextFontsController::TextFontsController(const Window& window)
    : parts(window)
    , options(new QTextOptions(window.textBar))
{
    options->setContext(parts.context);
    options->setEnabled(false);
    parts.textBar->addWidget(options);
    recentTimer.setSingleShot(true);
    recentTimer.setInterval(recentFontDelayMs);
    connect(&recentTimer, &QTimer::timeout, this, &TextFontsController::recent_font_timer);
    setUndoRecentFontSink([this](const TextFont& font) { rememberTextFont(font); });
    setTextPanelHook({.create = [this] { return options->createTextShape(); },
                      .attach = [this](TextShape* text, bool undoMode) { options->setTextShape(text, undoMode); }});
    parts.settings->shxFonts = [this] { loadShxFonts(); };
    for (auto change : {&ProjectSession::selectionChanged, &ProjectSession::projectReplaced,
                        &ProjectSession::shapePropertiesChanged})
        connect(&parts.context.project(), change, this, &TextFontsController::updateFromSelection);
    connect(&parts.context.machine(), &MachineSession::deviceChanged, this, [this] { options->updateUnits(); });
    connect(&parts.context.project(), &ProjectSession::designUnitsChanged, this, [this] { options->updateUnits(); });
    connect(parts.canvas, &EditWindow::toolChanged, this, &TextFontsController::updateFromSelection);
}

TextFontsController::~TextFontsController()
{
    setTextPanelHook({});
    setUndoRecentFontSink({});
    parts.settings->shxFonts = {};
}

void TextFontsController::preferencesLoaded()
{
    loadShxFonts();
    const Preferences* prefs = parts.context.preferences();
    if (!prefs)
        return;
    options->setFontByName(prefs->DefaultFontName);
    options->setHeight(prefs->DefaultFontHeight);
    options->syncFromSelection();
}

void TextFontsController::loadShxFonts()
{
    refreshFontDatabase();
    FontRegistry& registry = FontRegistry::instance();
    registry.clearShxFonts();
    folderMissing = false;
    const Preferences* prefs = parts.context.preferences();
    const QString folder = prefs ? prefs->SHXPath : QString();
    if (!folder.isEmpty() && !QDir(folder).exists()) {
        folderMissing = true;
    } else if (!folder.isEmpty()) {
        ShxFontLibrary library;
        library.scanFolders({folder});
        for (const ShxFontEntry& entry : std::as_const(library.entries)) {
            TextFont font = TextFont::shxFont(entry.baseName, entry.font);
            if (prefs->isFontHidden(font))
                font.flags |= TextFont::Hidden;
            registry.addFont(font);
        }
    }
    emit qGuiApp->fontDatabaseChanged();
}

// The panel follows a selection of texts only; with anything else it shows
// the next text's settings, editable while the text tool is in use.
void TextFontsController::updateFromSelection()
{
    const QList<Shape*> shapes = parts.context.selection().selectedShapes();
    const UITool* tool = parts.canvas->currentTool();
    const bool toolAllows = !tool || tool->isIdle();
    const bool onlyTexts = !shapes.isEmpty() && std::all_of(shapes.cbegin(), shapes.cend(), [](Shape* s) {
        return s->GetType() == ShapeKind::Text;
    });
    if (onlyTexts && toolAllows) {
        options->setTextShapes(shapes);
        return;
    }
    if (parts.canvas->toolMode() == Tool_Text && !options->attachedShapes().isEmpty())
        return; // the text tool has attached the text it edits
    options->setTextShape(nullptr);
    options->setEnabled(parts.canvas->toolMode() == Tool_Text);
}

void TextFontsController::rememberTextFont(const TextFont& font)
{
    pendingFont = font;
    recentTimer.start();
}

void TextFontsController::recent_font_timer()
{
    FontStandardItemModel::instance()->addRecentFont(pendingFont);
}

void refreshFontDatabase()
{
    QFile file(QStringLiteral(":/res/fonts/GarbageFont.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
}
