#include "commands/UndoActionTexts.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "undo/UndoHistory.h"

#include <QAction>
#include <QCoreApplication>

UndoActionTexts::UndoActionTexts(const AppContext& context, QAction& undo, QAction& redo)
    : context(context), undoAction(undo), redoAction(redo)
{
    for (auto change : {&ProjectSession::undoHistoryChanged, &ProjectSession::undoPerformed})
        QObject::connect(&context.project(), change, &follower, [this] { update(); });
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
