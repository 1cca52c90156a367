#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class CommandTable;
class EditWindow;
class QAction;
class QToolBar;
class QWidget;

// Context help (F1): the documentation page of the drawing tool while the
// pointer is over the canvas, else of the tool bar button, dock or bar under
// the pointer, else the help dialog's hotkeys page. The window builds it once
// its docks exist, with its own buttons, docks and bars; the command table
// gives its rows' buttons at each request (tool bars change).
class ContextHelp
{
public:
    // A documentation key and where it answers: a widget, or the button of
    // an action in a tool bar (looked up at each request).
    struct Target {
        QString key;
        QPointer<QWidget> widget;
        QToolBar* bar = nullptr;
        QAction* action = nullptr;
    };

    // first are tried before the table's rows, rest after them.
    ContextHelp(EditWindow& canvas, const CommandTable& commands, QWidget* dialogParent, QList<Target> first,
                QList<Target> rest);

    // Opens the page for what is under the pointer, or the help dialog.
    void showHelp() const;
    // Opens the key's page when the pointer is over the shown widget.
    static bool showDocsIfUnderCursor(QWidget* widget, const QString& key);

private:
    EditWindow& canvas;
    const CommandTable& commands;
    QWidget* dialogParent;
    QList<Target> first;
    QList<Target> rest;
};
