#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
struct UserDevice;

// "Job Checklist": the text shown for confirmation before a job starts.
// The caller gives the record, runs the dialog and, when it was accepted and
// isChanged(), stores resultText() itself.
class ChecklistEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChecklistEditDialog(QWidget* parent = nullptr);

    // Loads the record's checklist text as the starting and the edited text.
    void setDevice(const UserDevice* device);
    bool isChanged() const { return edited != starting; }
    // The edited text after OK, the starting text after Cancel.
    const QString& resultText() const { return result; }

    QPlainTextEdit* textBox() const { return box; }

    void accept() override;
    void reject() override;

private:
    QPlainTextEdit* box;
    QString starting;
    QString edited;
    QString result;
};
