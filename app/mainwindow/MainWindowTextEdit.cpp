// Editing a text shape: in place with the text tool after a double click on
// the canvas, or in the Edit Text dialog from the Edit Text command (and from
// the double click when the preferences ask for it). The dialog edits the
// live shape for the preview and keeps a copy of the shape as it was; its
// close handler turns the edit into one undo step.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "commands/CommandConditions.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/TextTool.h"
#include "canvas/ToolId.h"
#include "dialogs/EditTextDialog.h"
#include "fonts/QTextOptions.h"
#include "window/TextFontsController.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoEditTextShape.h"
#include "undo/UndoHistory.h"

void MainWindow::on_actionEdit_Text_triggered()
{
    ShowEditTextDialog();
}

void MainWindow::ShowEditTextDialog()
{
    const QList<Shape*> shapes = selection().selectedShapes();
    if (shapes.isEmpty() || shapes.first()->GetType() != ShapeKind::Text)
        return;
    openTextEditor(static_cast<TextShape*>(shapes.first()));
}

void MainWindow::editText(TextShape* text)
{
    const Preferences* prefs = globalPreferences();
    if (prefs && prefs->AlwaysTextDlg) {
        openTextEditor(text);
        return;
    }
    setCurrentTool(Tool_Text);
    if (auto* tool = dynamic_cast<TextTool*>(ui->ewEdit->currentTool()))
        tool->editText(text);
}

void MainWindow::setCanvasTextEditing(bool on)
{
    setTextEditingActive(on);
}

void MainWindow::openTextEditor(TextShape* text)
{
    if (textDialog) {
        textDialog->raise();
        textDialog->activateWindow();
        return;
    }
    if (modelessDialog())
        return; // another tool window is open; it has to be closed first
    returnToolId = toolMode;
    // The pan tool leaves the shape alone while the dialog takes the typed keys.
    setCurrentTool(Tool_Pan);
    ui->ewEdit->toolDialogOpen = true;
    textDialog = new EditTextDialog(this);
    textDialog->setShape(text);
    if (!showModeless(textDialog, ui->centralWidget, [this](int result) { Edit_Text_closed_callback(result); })) {
        delete textDialog;
        setCurrentTool(returnToolId);
        ui->ewEdit->toolDialogOpen = false;
    }
}

void MainWindow::Edit_Text_closed_callback(int result)
{
    setCurrentTool(returnToolId);
    ui->ewEdit->toolDialogOpen = false;
    EditTextDialog* dialog = textDialog;
    textDialog.clear();
    TextShape* text = dialog ? dialog->shape() : nullptr;
    const TextShape* before = dialog ? dialog->savedCopy() : nullptr;
    if (!text || !before)
        return; // the text left the document while the dialog was open: nothing to restore
    if (result != QDialog::Accepted) {
        text->CopyFrom(*before);
        sendLaserEvent(LE_SelectionChanged);
        sendLaserEvent(LE_ShapesAddedRemoved);
        sendLaserEvent(LE_Repaint);
        return;
    }
    if (text->text.trimmed().isEmpty()) {
        // A text emptied on Ok disappears; undo brings it back as it was.
        text->CopyFrom(*before);
        if (ProjectDocument* document = editableDocument(*this))
            undoHistory().push(new UndoDeleteShapes(document, {text}, false));
        return;
    }
    TextShape edited;
    edited.CopyFrom(*text);
    text->CopyFrom(*before);
    undoHistory().push(new UndoEditTextShape(text, edited));
    textFonts->panel().syncFromSelection();
}
