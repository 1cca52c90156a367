#include "dialogs/SaveImagePresetDialog.h"

#include "ui_SaveImagePresetDialog.h"

#include "theme/ThemeStyleSheets.h"

#include <QPushButton>

SaveImagePresetDialog::SaveImagePresetDialog(QWidget* parent) : QDialog(parent), form(new Ui::SaveImagePresetDialog)
{
    form->setupUi(this);
    for (ImagePresetField field : allFields())
        connect(box(field), &QCheckBox::toggled, this, &SaveImagePresetDialog::on_checkbox_toggled);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SaveImagePresetDialog::~SaveImagePresetDialog()
{
    delete form;
}

QCheckBox* SaveImagePresetDialog::box(ImagePresetField field) const
{
    return findChild<QCheckBox*>(QStringLiteral("cb") + ImagePresets::fieldKey(field));
}

void SaveImagePresetDialog::setup(const QString& name, const QList<ImagePresetField>& fields,
                                  const QStringList& builtInNames, const QStringList& userNames)
{
    settingUp = true;
    chosenName.clear();
    chosenFields.clear();
    form->txtName->clear();
    for (ImagePresetField field : allFields())
        box(field)->setChecked(false);
    builtIn = builtInNames;
    user = userNames;
    if (!name.isEmpty())
        form->txtName->setText(name);
    for (ImagePresetField field : fields)
        box(field)->setChecked(true);
    settingUp = false;
    validate();
}

void SaveImagePresetDialog::validate()
{
    if (settingUp)
        return;
    QPushButton* save = form->buttonBox->button(QDialogButtonBox::Save);
    save->setEnabled(true);
    form->txtWarning->clear();
    form->txtWarning->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("LabelImgPresetMsgNormal")));
    bool anyChecked = false;
    for (ImagePresetField field : allFields())
        anyChecked = anyChecked || box(field)->isChecked();
    if (!anyChecked) {
        form->txtWarning->setText(tr("You must select at least one preset field to save!"));
        save->setEnabled(false);
    }
    const QString name = form->txtName->text();
    if (name.isEmpty()) {
        form->txtWarning->setText(tr("You must provide a preset name to save!"));
        save->setEnabled(false);
    } else if (builtIn.contains(name)) {
        form->txtWarning->setText(tr("You cannot use the same name as a built-in preset!"));
        save->setEnabled(false);
    } else if (user.contains(name)) {
        form->txtWarning->setText(tr("Note: A preset with this name already exists. Saving will overwrite that preset."));
    }
    if (!save->isEnabled())
        form->txtWarning->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("LabelImgPresetMsgWarning")));
}

void SaveImagePresetDialog::on_checkbox_toggled(bool)
{
    validate();
}

void SaveImagePresetDialog::on_SaveImagePresetDialog_accepted()
{
    chosenName = form->txtName->text();
    chosenFields.clear();
    for (ImagePresetField field : allFields()) {
        if (box(field)->isChecked())
            chosenFields.append(field);
    }
}

void SaveImagePresetDialog::on_txtName_textChanged(const QString&)
{
    validate();
}

void SaveImagePresetDialog::on_pbAll_clicked()
{
    for (ImagePresetField field : allFields())
        box(field)->setChecked(true);
}

void SaveImagePresetDialog::on_pbNone_clicked()
{
    for (ImagePresetField field : allFields())
        box(field)->setChecked(false);
}

void SaveImagePresetDialog::on_pbInvert_clicked()
{
    for (ImagePresetField field : allFields())
        box(field)->setChecked(!box(field)->isChecked());
}
