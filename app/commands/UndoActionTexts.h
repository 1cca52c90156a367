#pragma once

class AppContext;
class QAction;
class QEvent;

// The Undo and Redo commands as the history stands: each names the step it
// takes back or does again ("Undo Move") and is enabled while there is one.
// Its texts keep the translation context "MainWindow".
class UndoActionTexts
{
public:
    UndoActionTexts(const AppContext& context, QAction& undo, QAction& redo);

    void update();
    // A changed history or a performed undo updates the texts; the event
    // goes on to its other receivers.
    void follow(const QEvent& event);

private:
    const AppContext& context;
    QAction& undoAction;
    QAction& redoAction;
};
