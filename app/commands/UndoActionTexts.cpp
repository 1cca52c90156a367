#include "commands/UndoActionTexts.h"

#include "context/AppContext.h"

#include "base/LaserEvent.h"
#include "undo/UndoHistory.h"

#include <QAction>
#include <QCoreApplication>

UndoActionTexts::UndoActionTexts(const AppContext& context, QAction& undo, QAction& redo)
    : context(context), undoAction(undo), redoAction(redo)
{
}

void UndoActionTexts::update()
{
    const UndoHistory& history = context.undo();
    undoAction.setText(history.canUndo()
                           //: undo <action name>
                           ? QCoreApplication::translate("MainWindow", "Undo %1").arg(history.undoText())
                           : QCoreApplication::translate("MainWindow", "Undo"));
    undoAction.setEnabled(history.canUndo());
    redoAction.setText(history.canRedo()
                           //: redo <action name>
                           ? QCoreApplication::translate("MainWindow", "Redo %1").arg(history.redoText())
                           : QCoreApplication::translate("MainWindow", "Redo"));
    redoAction.setEnabled(history.canRedo());
}

void UndoActionTexts::follow(const QEvent& event)
{
    const int code = static_cast<int>(event.type());
    if (code == LE_UndoHistoryChanged || code == LE_UndoPerformed)
        update();
}
