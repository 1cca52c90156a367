// The barcode tool and Edit Bar Code: both open the "Bar Code Properties"
// editor beside the canvas; its close handlers keep a new barcode or take
// it back, and record an edit as one undo step.
#include "commands/Commands.h"

#include "canvas/BarCodeTool.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "variablecontent/BarCodeWidget.h"

#include "document/ProjectDocument.h"
#include "undo/UndoSelection.h"
#include "shapes/BarCodeShape.h"
#include "undo/UndoChangeBarCodeSettings.h"
#include "undo/UndoHistory.h"

#include <QPointer>

#include <functional>

namespace {

void writeValues(BarCodeShape& barcode, const BarCodeWidget& editor)
{
    barcode.content = editor.content();
    barcode.setVariableMode(editor.evalType());
    barcode.setVariableOffset(editor.variableOffset());
    barcode.symbol = editor.settings();
    barcode.invalidateOwner();
    barcode.invalidate();
    barcode.NotifyDependents();
}

// Whether the barcode is in the drawing, at any depth: the editor is
// modeless, and an undo made while it is open can take the barcode out (and
// a later step free it), so it is found by its address alone.
bool inDrawing(const AppContext& context, const BarCodeShape* barcode)
{
    const ProjectDocument* doc = context.document();
    if (!barcode || !doc)
        return false;
    return doc->ContainsShape(barcode) || doc->AllShapes(true).contains(barcode);
}

// Cancel takes the barcode's "Create Bar Code" step back for good, but only
// while that step is the newest and the barcode stands: after an undo or an
// edit made meanwhile it would take back the user's own step instead.
void dropCreatedBarCode(AppContext& context, const UndoNode* creation, const BarCodeShape* barcode)
{
    UndoHistory& history = context.undo();
    if (history.newestUndo() != creation || !inDrawing(context, barcode))
        return;
    history.undo();
    history.clearRedo();
    emit context.project().undoPerformed();
}

void createdBarCodeClosed(AppContext& context, BarCodeWidget& editor, bool accepted, const UndoNode* creation)
{
    BarCodeShape* barcode = editor.barCodeShape();
    if (!accepted) {
        dropCreatedBarCode(context, creation, barcode);
        return;
    }
    if (inDrawing(context, barcode)) {
        writeValues(*barcode, editor);
        // The creation step may have been saved meanwhile (the editor is modeless).
        context.document()->markChanged();
        emit context.project().shapesChanged();
    }
}

void editedBarCodeClosed(AppContext& context, BarCodeWidget& editor, bool accepted)
{
    BarCodeShape* barcode = editor.barCodeShape();
    if (!accepted || !inDrawing(context, barcode) || !editor.isChanged())
        return;
    context.undo().push(new UndoChangeBarCodeSettings(barcode, editor.content(), editor.evalType(),
                                                      editor.variableOffset(), editor.settings()));
    emit context.project().transformsChanged();
}

using ClosedHandler = std::function<void(AppContext&, BarCodeWidget&, bool accepted)>;

// False when the editor could not be shown (another tool dialog is open).
bool openEditor(AppContext& context, BarCodeShape* barcode, const ClosedHandler& closed)
{
    auto* editor = new BarCodeWidget(context, context.dialogParent());
    editor->setBarCodeShape(barcode);
    const QPointer<BarCodeWidget> guard(editor);
    const bool shown = context.showToolWindow(editor, false, [&context, guard, closed](int result) {
        if (guard)
            closed(context, *guard, result == QDialog::Accepted);
    });
    if (!shown)
        delete editor;
    return shown;
}

void createBarCode(AppContext& context)
{
    context.selectTool(Tool_BarCode);
    EditWindow* canvas = context.canvas();
    auto* tool = canvas ? dynamic_cast<BarCodeTool*>(canvas->currentTool()) : nullptr;
    if (!tool)
        return;
    tool->created = [&context](BarCodeShape* barcode) {
        // The tool has just recorded "Create Bar Code".
        const UndoNode* creation = context.undo().newestUndo();
        const auto closed = [creation](AppContext& c, BarCodeWidget& editor, bool accepted) {
            createdBarCodeClosed(c, editor, accepted, creation);
        };
        if (!openEditor(context, barcode, closed))
            dropCreatedBarCode(context, creation, barcode);
    };
}

BarCodeShape* selectedBarCode(const AppContext& context)
{
    const QList<Shape*>& shapes = context.selection().list.shapes;
    if (shapes.size() != 1 || shapes.first()->GetType() != ShapeKind::BarCode)
        return nullptr;
    return static_cast<BarCodeShape*>(shapes.first());
}

void editBarCode(AppContext& context)
{
    if (BarCodeShape* barcode = selectedBarCode(context); barcode && editableDocument(context))
        openEditor(context, barcode, editedBarCodeClosed);
}

bool barCodeSelected(const AppContext& context)
{
    return toolAllowsCommands(context) && selectedBarCode(context);
}

} // namespace

QList<CommandRow> barCodeCommands()
{
    return {
        {"actionCreate_BarCode", createBarCode, projectOpen},
        {"actionEdit_BarCode", editBarCode, barCodeSelected},
    };
}
