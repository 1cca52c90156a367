#include "dialogs/EditTextDialog.h"

#include "context/ProjectSession.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"
#include "ui_EditTextDialog.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {
// Events after which the shape may have left the document.
bool mayRemoveShapes(int type)
{
    return type == LE_ShapesAddedRemoved || type == LE_UndoPerformed || type == LE_UndoHistoryChanged ||
           type == LE_ProjectReplaced;
}
} // namespace

EditTextDialog::EditTextDialog(ProjectSession& project, QWidget* parent)
    : QDialog(parent)
    , project(project)
    , form(new Ui::EditTextDialog)
    , savedInteractiveEdit(interactiveDragActive())
    , renderTimer(new QTimer(this))
{
    form->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    renderTimer->setSingleShot(true);
    connect(renderTimer, &QTimer::timeout, this, &EditTextDialog::renderTimerFired);
    form->textEdit->installEventFilter(this);
    // The program's own changes come as the session's signals, the core's as events.
    for (auto change : {&ProjectSession::shapesAddedRemoved, &ProjectSession::undoPerformed,
                        &ProjectSession::undoHistoryChanged, &ProjectSession::projectReplaced})
        connect(&project, change, this, &EditTextDialog::checkShapeStays);
}

EditTextDialog::~EditTextDialog()
{
    setInteractiveDragActive(savedInteractiveEdit);
    delete form;
}

void EditTextDialog::setShape(TextShape* shape)
{
    edited = shape;
    document = project.document();
    copy.reset(shape ? static_cast<TextShape*>(shape->Clone()) : nullptr);
    startText = shape ? shape->text : QString();
    {
        // Loading the text is no edit.
        const QSignalBlocker blocker(form->textEdit);
        form->textEdit->setPlainText(startText);
    }
    if (eventTarget)
        eventTarget->removeEventFilter(this);
    eventTarget = laserEventTarget();
    if (eventTarget)
        eventTarget->installEventFilter(this);
    // The panel writes the shape directly; the close turns the whole edit into one step.
    form->txtOptions->updateUnits();
    form->txtOptions->setEnabled(true);
    form->txtOptions->setTextShape(shape, false);
    form->txtOptions->syncFromSelection();
}

QTextOptions* EditTextDialog::textOptions() const
{
    return form->txtOptions;
}

TextShape* EditTextDialog::shape() const
{
    return documentHoldsShape() ? edited : nullptr;
}

bool EditTextDialog::documentHoldsShape() const
{
    // Only addresses are compared: a shape that left may already be freed.
    ProjectDocument* current = project.document();
    return edited && current && current == document && current->AllShapes(true).contains(edited);
}

void EditTextDialog::checkShapeStays()
{
    if (edited && !documentHoldsShape())
        letGoOfShape();
}

void EditTextDialog::letGoOfShape()
{
    edited = nullptr;
    form->txtOptions->setTextShape(nullptr, false);
    renderTimer->stop();
    if (isVisible()) // closed already: its owner has heard of it once
        reject();
}

void EditTextDialog::writeText(bool interactive)
{
    if (!documentHoldsShape()) {
        if (edited)
            letGoOfShape();
        return;
    }
    edited->SetText(form->textEdit->toPlainText());
    setInteractiveDragActive(interactive);
    emit project.selectionChanged();
    emit project.repaintRequested();
}

void EditTextDialog::on_textEdit_textChanged()
{
    writeText(true);
    if (edited)
        renderTimer->start(renderDelayMs);
}

void EditTextDialog::renderTimerFired()
{
    renderTimer->stop();
    writeText(false);
}

bool EditTextDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form->textEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
        return true; // neither a tab character nor a focus move
    if (watched == eventTarget && mayRemoveShapes(int(event->type())))
        checkShapeStays();
    return QDialog::eventFilter(watched, event);
}
