#include "editing/TextEditController.h"

#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/TextTool.h"
#include "canvas/ToolId.h"
#include "dialogs/EditTextDialog.h"
#include "fonts/QTextOptions.h"
#include "window/ModelessToolWindow.h"
#include "window/TextFontsController.h"

#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoEditTextShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QAction>

TextEditController::TextEditController(AppContext& context, ModelessToolWindow& toolWindow,
                                       TextFontsController& textFonts, QWidget* keep, QAction* editTextAction,
                                       QObject* parent)
    : QObject(parent), context(context), toolWindow(toolWindow), textFonts(textFonts), keep(keep),
      editTextAction(editTextAction)
{
    connect(editTextAction, &QAction::triggered, this, &TextEditController::showEditTextDialog);
}

TextEditController::~TextEditController()
{
    if (textDialog)
        delete textDialog.data();
}

EditTextDialog* TextEditController::dialog() const
{
    return textDialog;
}

void TextEditController::showEditTextDialog()
{
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (shapes.isEmpty() || shapes.first()->GetType() != ShapeKind::Text)
        return;
    openTextEditor(static_cast<TextShape*>(shapes.first()));
}

void TextEditController::editText(TextShape* text)
{
    const Preferences* prefs = context.preferences();
    if (prefs && prefs->AlwaysTextDlg) {
        openTextEditor(text);
        return;
    }
    context.selectTool(Tool_Text);
    if (auto* tool = dynamic_cast<TextTool*>(context.canvas()->currentTool()))
        tool->editText(text);
}

void TextEditController::openTextEditor(TextShape* text)
{
    if (textDialog) {
        textDialog->raise();
        textDialog->activateWindow();
        return;
    }
    if (toolWindow.dialog())
        return; // another tool window is open; it has to be closed first
    EditWindow* canvas = context.canvas();
    returnToolId = canvas->toolMode();
    // The pan tool leaves the shape alone while the dialog takes the typed keys.
    context.selectTool(Tool_Pan);
    canvas->toolDialogOpen = true;
    textDialog = new EditTextDialog(context.project(), context.dialogParent());
    textDialog->textOptions()->setContext(context);
    textDialog->setShape(text);
    if (!toolWindow.show(textDialog, {keep}, {}, [this](int result) { closed(result); })) {
        delete textDialog;
        context.selectTool(returnToolId);
        canvas->toolDialogOpen = false;
    }
}

void TextEditController::closed(int result)
{
    context.selectTool(returnToolId);
    context.canvas()->toolDialogOpen = false;
    EditTextDialog* dialog = textDialog;
    textDialog.clear();
    TextShape* text = dialog ? dialog->shape() : nullptr;
    const TextShape* before = dialog ? dialog->savedCopy() : nullptr;
    if (!text || !before)
        return; // the text left the document while the dialog was open: nothing to restore
    if (result != QDialog::Accepted) {
        text->CopyFrom(*before);
        emit context.project().selectionChanged();
        emit context.project().shapesAddedRemoved();
        if (EditWindow* view = context.canvas())
            view->update();
        return;
    }
    if (text->text.trimmed().isEmpty()) {
        // A text emptied on Ok disappears; undo brings it back as it was.
        text->CopyFrom(*before);
        if (ProjectDocument* document = editableDocument(context))
            context.undo().push(new UndoDeleteShapes(document, {text}, false));
        return;
    }
    TextShape edited;
    edited.CopyFrom(*text);
    text->CopyFrom(*before);
    context.undo().push(new UndoEditTextShape(text, edited));
    textFonts.panel().syncFromSelection();
}
