// The application events the main window answers, and the editing of a
// double-clicked text.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "dialogs/EditTextDialog.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeTextString.h"
#include "undo/UndoHistory.h"
#include "undo/UndoTextRenew.h"

bool MainWindow::event(QEvent* event)
{
    const int code = static_cast<int>(event->type());
    // Handled only once the window is complete (its constructor applies the same state at its end).
    if (ui && machinePoller && deviceStateEvent(event))
        return true;
    switch (code) {
    case LE_Repaint:
        centralWidget()->update();
        return true;
    default:
        if (ui && ui->ewEdit && canvasEvent(code))
            return true;
        return QMainWindow::event(event);
    }
}

bool MainWindow::canvasEvent(int code)
{
    EditWindow* canvas = ui->ewEdit;
    switch (code) {
    case LE_ViewSettingsChanged: {
        const Point2 area = workspaceExtents().workAreaSize;
        canvas->zoomAbout(QPointF(area.x / 2.0, area.y / 2.0), 1.0);
        return true;
    }
    case LE_CanvasKeyState:
        if (canvas->currentTool())
            canvas->currentTool()->repeatLastMove();
        canvas->update();
        return true;
    case LE_TransformsChanged:
    case LE_SelectionChanged:
    case LE_ShapePropertiesChanged:
        canvas->projectChanged();
        return true;
    case LE_UndoPerformed:
        canvas->cancelTool();
        return true;
    case LE_CanvasFocus:
        canvas->setFocus();
        return true;
    case LE_ToolFinished:
        selectTool(Tool_Select);
        return true;
    case LE_WorkspaceSizeChanged:
        canvas->zoomToWorkspace();
        return true;
    default:
        return false;
    }
}

void MainWindow::editText(TextShape* text)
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

void MainWindow::finishTextEdit(EditTextDialog* dialog, int result)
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
    ui->ewEdit->projectChanged();
}
