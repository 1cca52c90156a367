#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <QLineF>
#include <QString>

#include <algorithm>
#include <memory>

class ProjectDocument;
class TextShape;
class UndoNode;

// Tool 11: a click on empty canvas places a new text, a click on a text edits
// it. Typing, Backspace and Delete change the string through "Edit Text"
// steps, one per typing run (until the caret is moved, the mouse pressed or
// another step recorded); a new text enters the document with its first run
// as one "Create Text" step. Arrows, Home and End move the caret, with Shift
// they extend the selection, as does dragging the mouse. Esc ends the editing
// (a second Esc leaves the tool); a text left empty is deleted.
//
// While it places or edits a text the canvas reports textEditingChanged(true)
// (the window's text-editing switch) and leaves the typed keys to the tool,
// including those of the window's canvas shortcuts.
//
// The text options panel, once it exists, makes the new texts from its
// options and is handed the text being edited.
class TextTool : public UITool
{
public:
    explicit TextTool(EditWindow& canvas);
    ~TextTool() override;

    int id() const override { return Tool_Text; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    bool takesKey(const QKeyEvent* event) const override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::IBeamCursor; }
    void cancel() override;
    void projectChanged() override;
    bool handleUndo() override;
    bool handleRedo() override;
    bool takePastedText(const QString& text) override;

    // Starts editing a text of the document with the caret before character
    // `caret` (at the end when negative).
    void editText(TextShape* text, int caret = -1);
    // Ends the editing; a text left empty is deleted.
    void endEditing();

    bool isEditing() const { return edited != nullptr; }
    TextShape* editedText() const { return edited; }
    int caretIndex() const { return caret; }
    // The selected characters [selectionStart, selectionEnd); empty when equal.
    int selectionStart() const { return std::min(caret, anchor); }
    int selectionEnd() const { return std::max(caret, anchor); }

    // The caret before character index of a text, from its baseline up one
    // line pitch, in world millimetres: along the caret segments of a text on
    // a path, bent with the text's arc, and counted from the right for
    // right-to-left text.
    static QLineF caretLine(TextShape& text, int index);

private:
    TextShape* textAt(const Point2& point) const;
    void placeText(const Point2& at);
    void startEditing(TextShape* text, int caretAt);
    // Replaces the selection by `insert` as part of the current typing run.
    void replaceSelection(const QString& insert);
    void deleteBackward();
    void deleteForward();
    void setString(const QString& str, int newCaret);
    void moveCaret(int to, bool extend);
    bool moveKey(const QKeyEvent* event);
    // The start and end of the caret's line.
    int lineStart(int index) const;
    int lineEnd(int index) const;
    void clampCaret();
    void endRun() { runCommand = nullptr; }
    bool runContinues() const;
    bool isOwnStringEdit(const UndoNode* node) const;
    // Undo (back) or redo of the edited text's own typing steps; true when handled.
    bool stepThroughTyping(bool back);
    void setEditingSwitch(bool on);

    TextShape* edited = nullptr;
    // A placed text that has no characters yet (not in the document).
    std::unique_ptr<TextShape> placed;
    int caret = 0;
    int anchor = 0;
    bool selecting = false;
    bool switchOn = false;
    // The history entry of the typing run in progress and the string before it.
    UndoNode* runCommand = nullptr;
    bool runCreates = false; // the run's entry brought the text in
    QString runStart;
    // Set while the tool runs an undo or redo of its own typing.
    bool ownUndo = false;
};
