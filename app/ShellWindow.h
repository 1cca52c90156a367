#pragma once

#include "undo/UndoSelection.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class EditTextDialog;
class EditWindow;
class ProjectDocument;
class TextShape;

// The program's top-level window and the receiver of application events.
// It registers itself as the event target and as the main window (the
// default parent of message boxes) for its lifetime. Until the main window
// exists it hosts the canvas on an empty project of its own, with undo, redo
// and the two print commands.
class ShellWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ShellWindow(QWidget* parent = nullptr);
    ~ShellWindow() override;

    EditWindow* canvas() const { return ewEdit; }

public slots:
    // A later start of the program handed this file over: come to the front.
    void takeHandedOverFile(const QString& path);

protected:
    bool event(QEvent* event) override;

private:
    void refreshTitle();
    void installProject();
    void createActions();
    // Reactions of the canvas to the application events; false for other codes.
    bool canvasEvent(int code);
    // A double-clicked text is edited in the Edit Text dialog (there is no
    // text tool to switch to yet): live while typing, one undo step on Ok,
    // put back on Cancel.
    void editText(TextShape* text);
    void finishTextEdit(EditTextDialog* dialog, int result);

    EditWindow* ewEdit = nullptr;
    QPointer<EditTextDialog> textDialog;
    std::unique_ptr<ProjectDocument> project;
    ShapeListSelection selection;
};

// The main window while one exists, else null. GUI thread only.
ShellWindow* mainWindow();
