#pragma once

#include "canvas/ToolId.h"

#include <QObject>
#include <QPointer>

class AppContext;
class EditTextDialog;
class ModelessToolWindow;
class QAction;
class QWidget;
class TextFontsController;
class TextShape;

// Editing a text shape: in place with the text tool after a double click on
// the canvas, or in the Edit Text dialog from the Edit Text command (and from
// the double click when the preference "AlwaysTextDlg" asks for it). The
// dialog is the tool window beside the canvas (keeping `keep` usable); it
// edits the live shape for the preview and keeps a copy of the shape as it
// was; its close turns the edit into one undo step (Ok) or puts the shape
// back (Cancel). The window builds it with the Edit Text action, which it
// connects itself.
class TextEditController : public QObject
{
    Q_OBJECT
public:
    // `textFonts` takes the edited text's font back into the text options panel.
    TextEditController(AppContext& context, ModelessToolWindow& toolWindow, TextFontsController& textFonts,
                       QWidget* keep, QAction* editTextAction, QObject* parent = nullptr);
    // Closes an open dialog without a step.
    ~TextEditController() override;

    bool handles(const QObject* action) const { return action == editTextAction; }
    // Edits the first selected shape when it is a text, in the dialog.
    void showEditTextDialog();
    // A double-clicked text: edited in place by the text tool, or in the
    // dialog when the preferences say so.
    void editText(TextShape* text);
    // The open Edit Text dialog; null while none is.
    EditTextDialog* dialog() const;

private:
    void openTextEditor(TextShape* text);
    void closed(int result);

    AppContext& context;
    ModelessToolWindow& toolWindow;
    TextFontsController& textFonts;
    QWidget* keep;
    QAction* editTextAction;
    QPointer<EditTextDialog> textDialog;
    // The tool the dialog's close returns to.
    ToolId returnToolId = Tool_None;
};
