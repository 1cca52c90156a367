#include "ShellWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/PrintShapes.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "dialogs/EditTextDialog.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeTextString.h"
#include "undo/UndoHistory.h"
#include "undo/UndoTextRenew.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>

namespace {
QPointer<ShellWindow>& registeredWindow()
{
    static QPointer<ShellWindow> window;
    return window;
}
} // namespace

ShellWindow* mainWindow()
{
    return registeredWindow();
}

ShellWindow::ShellWindow(QWidget* parent) : QMainWindow(parent)
{
    installProject();
    ewEdit = new EditWindow(this);
    ewEdit->setObjectName(QStringLiteral("ewEdit"));
    setCentralWidget(ewEdit);
    connect(ewEdit, &EditWindow::textEditRequested, this, &ShellWindow::editText);
    createActions();
    resize(1280, 800);
    refreshTitle();
    setLaserEventTarget(this);
    registeredWindow() = this;
}

ShellWindow::~ShellWindow()
{
    if (laserEventTarget() == this)
        setLaserEventTarget(nullptr);
    if (registeredWindow() == this)
        registeredWindow() = nullptr;
    delete ewEdit; // its tool may take back a pending change in the project
    ewEdit = nullptr;
    if (undoSelection() == &selection)
        setUndoSelection(nullptr);
    if (project && currentDocument() == project.get()) {
        // Commands may hold shapes that point into the project.
        if (UndoHistory* history = existingUndoHistory())
            history->clear();
        setCurrentDocument(nullptr);
    }
}

void ShellWindow::installProject()
{
    // Another owner (a test, later the project commands) may have installed both already.
    if (!currentDocument()) {
        project = std::make_unique<ProjectDocument>();
        setCurrentDocument(project.get());
    }
    if (!undoSelection())
        setUndoSelection(&selection);
}

void ShellWindow::editText(TextShape* text)
{
    if (textDialog) {
        textDialog->raise();
        textDialog->activateWindow();
        return;
    }
    textDialog = new EditTextDialog(this);
    textDialog->setAttribute(Qt::WA_DeleteOnClose);
    textDialog->setShape(text);
    EditTextDialog* dialog = textDialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) { finishTextEdit(dialog, result); });
    dialog->show();
}

void ShellWindow::finishTextEdit(EditTextDialog* dialog, int result)
{
    TextShape* text = dialog->shape();
    if (!text)
        return; // the text left the document while the dialog was open
    const QString edited = text->text;
    const QString start = dialog->startingText();
    // The dialog wrote the text live; the undo step starts from the text as it was.
    text->SetText(start);
    if (result == QDialog::Accepted && edited != start)
        undoHistory().push(new UndoChangeTextString(text, edited));
    else
        renewText(text);
    ewEdit->projectChanged();
}

void ShellWindow::createActions()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* print = file->addAction(tr("&Print..."), this, [this] { printDocument(this, false); });
    print->setObjectName(QStringLiteral("actionPrint"));
    print->setShortcut(QKeySequence::Print);
    QAction* printColour = file->addAction(tr("Print in &Colour..."), this, [this] { printDocument(this, true); });
    printColour->setObjectName(QStringLiteral("actionPrint_Color"));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = edit->addAction(tr("&Undo"), this, [this] { ewEdit->undo(); });
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = edit->addAction(tr("&Redo"), this, [this] { ewEdit->redo(); });
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence::Redo);
}

void ShellWindow::takeHandedOverFile(const QString& path)
{
    // Opening it is the project commands' part; until they exist the request is logged.
    qInfo("File handed over by a later start: %s", qUtf8Printable(path));
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void ShellWindow::refreshTitle()
{
    setWindowTitle(QApplication::applicationDisplayName());
}

bool ShellWindow::canvasEvent(int code)
{
    switch (code) {
    case LE_ViewSettingsChanged: {
        const Point2 area = workspaceExtents().workAreaSize;
        ewEdit->zoomAbout(QPointF(area.x / 2.0, area.y / 2.0), 1.0);
        return true;
    }
    case LE_CanvasKeyState:
        if (ewEdit->currentTool())
            ewEdit->currentTool()->repeatLastMove();
        ewEdit->update();
        return true;
    case LE_TransformsChanged:
    case LE_SelectionChanged:
    case LE_ShapePropertiesChanged:
        ewEdit->projectChanged();
        return true;
    case LE_UndoPerformed:
        ewEdit->cancelTool();
        return true;
    case LE_CanvasFocus:
        ewEdit->setFocus();
        return true;
    case LE_ToolFinished:
        ewEdit->setToolMode(Tool_Select);
        return true;
    case LE_WorkspaceSizeChanged:
        ewEdit->zoomToWorkspace();
        return true;
    default:
        return false;
    }
}

bool ShellWindow::event(QEvent* event)
{
    const int code = static_cast<int>(event->type());
    switch (code) {
    case LE_Repaint:
        centralWidget()->update();
        return true;
    case LE_SettingsChanged:
        refreshTitle();
        return true;
    default:
        if (ewEdit && canvasEvent(code))
            return true;
        return QMainWindow::event(event);
    }
}
