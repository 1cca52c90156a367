#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

namespace Ui {
class GetTargetFilenameDialog;
}

// Asks for the name under which a job is stored in a controller's memory,
// and whether existing files are overwritten. Ok is offered only for a name
// the controllers can take safely (isValidControllerFileName); the rule is
// shown while the name breaks it. setupFreeName asks for a name of any
// characters instead (the art library's graphics). The owner reads name(),
// nameLatin1() and overwrite() after an accepted exec.
class GetTargetFilenameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GetTargetFilenameDialog(QWidget* parent = nullptr);
    ~GetTargetFilenameDialog() override;

    // maxLength narrows the allowed length (never beyond 32); without
    // overwriteChangeable the check box only shows the controller's behaviour.
    void setup(const QString& title, const QString& prompt, const QString& defaultName, int maxLength,
               bool overwrite, bool overwriteChangeable);
    // A name of 1 to maxLength characters, not only blanks, with no rule on
    // the characters; the overwrite option shows unchecked and disabled.
    void setupFreeName(const QString& title, const QString& prompt, const QString& defaultName, int maxLength);

    QString name() const { return chosenName; }
    QByteArray nameLatin1() const { return chosenLatin1; }
    bool overwrite() const { return overwriteChosen; }

public slots:
    // Refuses a name that breaks the rule (Return with Ok disabled, or a call).
    void accept() override;

private slots:
    void on_GetTargetFilenameDialog_accepted();

private:
    void showSetup(const QString& title, const QString& prompt, const QString& defaultName, int maxLength,
                   bool overwrite, bool overwriteChangeable);
    bool nameValid(const QString& name) const;
    void showNameState(bool valid);

    Ui::GetTargetFilenameDialog* form;
    int maxNameLength;
    bool freeName = false; // no controller rule
    QString chosenName;
    QByteArray chosenLatin1;
    bool overwriteChosen = false;
};
