#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class ProjectDocument;
class ProjectSession;
class QTextOptions;
class QTimer;
class TextShape;

namespace Ui {
class EditTextDialog;
}

// Edits the string and the text options of a text shape live: every keystroke sets the text with
// the fast preview (interactive edit on) and a pause of 400 ms gives the full
// rendering. Shown modeless by the main window, which keeps savedCopy() to
// restore the shape on Cancel or to record the undo step on Ok.
//
// The shape belongs to the project's open document. The dialog follows the
// project session's changes and watches the core's application events; when the shape leaves the document (an undo, a delete)
// or the project is replaced, it lets go of the shape and rejects itself, and
// it never writes to a shape the document no longer holds.
class EditTextDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int renderDelayMs = 400;

    explicit EditTextDialog(ProjectSession& project, QWidget* parent = nullptr);
    // Puts the interactive-edit flag back as it was when the dialog was made.
    ~EditTextDialog() override;

    // The shape must be in the current document.
    void setShape(TextShape* shape);
    // The shape while the current document holds it, else null: after a
    // rejection caused by its removal there is nothing to restore.
    TextShape* shape() const;
    // The copy taken by setShape (null before), for restoring and for undo.
    const TextShape* savedCopy() const { return copy.get(); }
    QString startingText() const { return startText; }
    // The dialog's own text options, attached to the shape without undo.
    QTextOptions* textOptions() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_textEdit_textChanged();
    void renderTimerFired();

private:
    bool documentHoldsShape() const;
    // Stops all work on the shape and rejects the dialog.
    void letGoOfShape();
    // After a change that may have removed shapes: lets go of one that left.
    void checkShapeStays();
    void writeText(bool interactive);

    ProjectSession& project;
    Ui::EditTextDialog* form;
    TextShape* edited = nullptr;
    ProjectDocument* document = nullptr;
    std::unique_ptr<TextShape> copy;
    QString startText;
    bool savedInteractiveEdit;
    QTimer* renderTimer;
    QPointer<QObject> eventTarget; // where the application events go; watched
};
