#include "messages/GetTargetFilenameDialog.h"

#include "laser/framework/ControllerFileName.h"
#include "ui_GetTargetFilenameDialog.h"

#include <QPushButton>

#include <algorithm>

GetTargetFilenameDialog::GetTargetFilenameDialog(QWidget* parent)
    : QDialog(parent)
    , form(new Ui::GetTargetFilenameDialog)
    , maxNameLength(controllerFileNameMaxLength)
{
    form->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->leEdit->validator = [this](const QString& text) { return nameValid(text); };
    connect(form->leEdit, &QVLineEdit::lineEditChanged, this,
            [this](bool valid, QVLineEdit::Event) { showNameState(valid); });
    showNameState(nameValid(form->leEdit->text()));
}

GetTargetFilenameDialog::~GetTargetFilenameDialog()
{
    delete form;
}

void GetTargetFilenameDialog::setup(const QString& title, const QString& prompt, const QString& defaultName,
                                    int maxLength, bool overwrite, bool overwriteChangeable)
{
    freeName = false;
    if (!overwriteChangeable)
        form->defaultOverwrite->setToolTip(tr("Corvane can't check existing files in your machine's memory."));
    showSetup(title, prompt, defaultName, std::clamp(maxLength, 1, controllerFileNameMaxLength), overwrite,
              overwriteChangeable);
}

void GetTargetFilenameDialog::setupFreeName(const QString& title, const QString& prompt, const QString& defaultName,
                                            int maxLength)
{
    freeName = true;
    showSetup(title, prompt, defaultName, std::max(maxLength, 1), false, false);
}

void GetTargetFilenameDialog::showSetup(const QString& title, const QString& prompt, const QString& defaultName,
                                        int maxLength, bool overwrite, bool overwriteChangeable)
{
    setWindowTitle(title);
    form->lblLabel->setText(prompt);
    form->defaultOverwrite->setChecked(overwrite);
    form->defaultOverwrite->setEnabled(overwriteChangeable);
    maxNameLength = maxLength;
    form->leEdit->setMaxLength(maxNameLength);
    form->leEdit->setText(defaultName);
    form->leEdit->selectAll();
    const bool valid = nameValid(form->leEdit->text());
    showNameState(valid);
    chosenName = valid ? form->leEdit->text() : QString();
    chosenLatin1 = chosenName.toLatin1();
    overwriteChosen = overwrite;
}

bool GetTargetFilenameDialog::nameValid(const QString& name) const
{
    if (freeName)
        return !name.trimmed().isEmpty() && name.size() <= maxNameLength;
    return isValidControllerFileName(name, maxNameLength);
}

void GetTargetFilenameDialog::showNameState(bool valid)
{
    form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(valid);
    QString rule;
    if (!valid)
        rule = freeName ? tr("Enter a name of 1 to %1 characters.").arg(maxNameLength)
                        : tr("Use 1 to %1 letters, digits, '_', '.' or '-', not starting with '.'.").arg(maxNameLength);
    form->lblNameRule->setText(rule);
    form->lblNameRule->setVisible(!valid);
}

void GetTargetFilenameDialog::accept()
{
    if (!nameValid(form->leEdit->text()))
        return;
    QDialog::accept();
}

void GetTargetFilenameDialog::on_GetTargetFilenameDialog_accepted()
{
    chosenName = form->leEdit->text();
    chosenLatin1 = chosenName.toLatin1();
    overwriteChosen = form->defaultOverwrite->isChecked();
}
