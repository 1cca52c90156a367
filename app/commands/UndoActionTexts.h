#pragma once

#include <QObject>

class AppContext;
class QAction;

// The Undo and Redo commands as the history stands: each names the step it
// takes back or does again ("Undo Move") and is enabled while there is one.
// Its texts keep the translation context "MainWindow".
class UndoActionTexts
{
public:
    // A changed history or a performed undo of the context's project updates the texts from here on.
    UndoActionTexts(const AppContext& context, QAction& undo, QAction& redo);

    void update();

private:
    const AppContext& context;
    QAction& undoAction;
    QAction& redoAction;
    // The connections' receiver: they end with the texts.
    QObject follower;
};
