#pragma once

#include <QDialog>

class ProjectSession;

namespace Ui {
class NotesDialog;
}

// "Project Notes": the session's open project's notes and whether they show when the
// project is opened. OK writes both into the project at once and marks it
// modified (even when nothing changed); Cancel leaves the project alone.
class NotesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NotesDialog(ProjectSession& project, QWidget* parent = nullptr);
    ~NotesDialog() override;

private slots:
    void on_buttonBox_accepted();

private:
    ProjectSession& project;
    Ui::NotesDialog* form;
};
