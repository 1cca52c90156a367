#include "dialogs/NotesDialog.h"

#include "ui_NotesDialog.h"

#include "context/ProjectSession.h"

#include "document/ProjectDocument.h"

NotesDialog::NotesDialog(ProjectSession& project, QWidget* parent)
    : QDialog(parent)
    , project(project)
    , form(new Ui::NotesDialog)
{
    form->setupUi(this);
    if (const ProjectDocument* document = project.document()) {
        // Only 1 asks for the notes; any other value (a hand-edited file) reads as off.
        form->checkBox->setChecked(document->ShowOnLoad == 1);
        form->textEdit->setPlainText(document->Notes);
    }
}

NotesDialog::~NotesDialog()
{
    delete form;
}

void NotesDialog::on_buttonBox_accepted()
{
    ProjectDocument* document = project.document();
    if (!document)
        return;
    document->SetShowNotesOnLoad(form->checkBox->isChecked() ? 1 : 0);
    document->SetNotes(form->textEdit->toPlainText());
    // The notes are saved with the project: it is modified (the window does
    // not mark it on the change), and the controls that follow it refresh.
    document->markChanged();
    emit project.shapesAddedRemoved();
}
