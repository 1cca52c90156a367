#include "dialogs/PresetExportChooserDialog.h"

#include "ui_PresetExportChooserDialog.h"

#include <QPushButton>

PresetExportChooserDialog::PresetExportChooserDialog(const QString& title, const QStringList& names, bool exporting,
                                                     const QStringList& checkedAtStart, QWidget* parent)
    : QDialog(parent), form(new Ui::PresetExportChooserDialog), names(names)
{
    form->setupUi(this);
    setWindowTitle(title);
    action = form->buttonBox->addButton(exporting ? tr("Export") : tr("Import"), QDialogButtonBox::AcceptRole);
    form->buttonBox->addButton(QDialogButtonBox::Cancel);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, form->listSelect);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checkedAtStart.contains(name, Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
    }
    on_listSelect_itemChanged(nullptr);
}

PresetExportChooserDialog::~PresetExportChooserDialog()
{
    delete form;
}

QStringList PresetExportChooserDialog::tickedNames() const
{
    QStringList ticked;
    for (int i = 0; i < form->listSelect->count(); ++i)
        if (form->listSelect->item(i)->checkState() == Qt::Checked)
            ticked.append(form->listSelect->item(i)->text());
    return ticked;
}

void PresetExportChooserDialog::setAll(bool flip, Qt::CheckState state)
{
    for (int i = 0; i < form->listSelect->count(); ++i) {
        QListWidgetItem* item = form->listSelect->item(i);
        if (flip)
            state = item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        item->setCheckState(state);
    }
}

void PresetExportChooserDialog::on_pbAll_clicked()
{
    setAll(false, Qt::Checked);
}

void PresetExportChooserDialog::on_pbNone_clicked()
{
    setAll(false, Qt::Unchecked);
}

void PresetExportChooserDialog::on_pbInvert_clicked()
{
    setAll(true, Qt::Unchecked);
}

void PresetExportChooserDialog::on_PresetExportChooserDialog_accepted()
{
    chosen = tickedNames();
}

void PresetExportChooserDialog::on_listSelect_itemChanged(QListWidgetItem*)
{
    // Items made while filling the list change it too: the button may not exist yet.
    if (action)
        action->setEnabled(!tickedNames().isEmpty());
}
