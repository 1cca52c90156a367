// The barcode tool and Edit Bar Code: both open the "Bar Code Properties"
// editor beside the canvas; its close handlers keep a new barcode or take
// it back, and record an edit as one undo step.
#include "commands/Commands.h"

#include "canvas/BarCodeTool.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "variablecontent/BarCodeWidget.h"

#include "base/LaserEvent.h"
#include "undo/UndoSelection.h"
#include "shapes/BarCodeShape.h"
#include "undo/UndoChangeBarCodeSettings.h"
#include "undo/UndoHistory.h"

#include <QPointer>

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

// The "Create Bar Code" step is the newest: Cancel takes it back for good.
void dropCreatedBarCode(AppContext& context)
{
    UndoHistory& history = context.undo();
    history.undo();
    history.clearRedo();
    sendLaserEvent(LE_UndoPerformed);
}

void createdBarCodeClosed(AppContext& context, BarCodeWidget& editor, bool accepted)
{
    if (!accepted) {
        dropCreatedBarCode(context);
        return;
    }
    if (BarCodeShape* barcode = editor.barCodeShape()) {
        writeValues(*barcode, editor);
        sendLaserEvent(LE_ShapesChanged);
    }
}

void editedBarCodeClosed(AppContext& context, BarCodeWidget& editor, bool accepted)
{
    BarCodeShape* barcode = editor.barCodeShape();
    if (!accepted || !barcode || !editor.isChanged())
        return;
    context.undo().push(new UndoChangeBarCodeSettings(barcode, editor.content(), editor.evalType(),
                                                      editor.variableOffset(), editor.settings()));
    sendLaserEvent(LE_TransformsChanged);
}

using ClosedHandler = void (*)(AppContext&, BarCodeWidget&, bool accepted);

// False when the editor could not be shown (another tool dialog is open).
bool openEditor(AppContext& context, BarCodeShape* barcode, ClosedHandler closed)
{
    auto* editor = new BarCodeWidget(context.dialogParent());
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
        if (!openEditor(context, barcode, createdBarCodeClosed))
            dropCreatedBarCode(context);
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
