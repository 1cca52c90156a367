#include "dialogs/PresetExportChooserDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

PresetExportChooserDialog::PresetExportChooserDialog(const QString& title, const QStringList& names, bool exporting,
                                                     const QStringList& checkedAtStart, QWidget* parent)
    : QDialog(parent), list(new QListWidget(this))
{
    setObjectName(QStringLiteral("PresetExportChooserDialog"));
    resize(340, 494);
    setWindowTitle(title.isEmpty() ? tr("Export Selection") : title);
    list->setObjectName(QStringLiteral("listSelect"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    action = buttons->addButton(exporting ? tr("Export") : tr("Import"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(list, 0, 0, 4, 1);
    const struct {
        const char* name;
        QString text;
    } choices[] = {{"pbAll", tr("Select All")}, {"pbNone", tr("Select None")}, {"pbInvert", tr("Invert Selection")}};
    int row = 0;
    for (const auto& choice : choices) {
        auto* button = new QPushButton(choice.text, this);
        button->setObjectName(QString::fromLatin1(choice.name));
        grid->addWidget(button, row++, 1);
    }
    grid->setRowStretch(3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);
    QMetaObject::connectSlotsByName(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checkedAtStart.contains(name) ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
    on_listSelect_itemChanged(nullptr);
}

void PresetExportChooserDialog::setAllChecked(bool flip, bool checked)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const bool on = flip ? item->checkState() != Qt::Checked : checked;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void PresetExportChooserDialog::on_pbAll_clicked()
{
    setAllChecked(false, true);
}

void PresetExportChooserDialog::on_pbNone_clicked()
{
    setAllChecked(false, false);
}

void PresetExportChooserDialog::on_pbInvert_clicked()
{
    setAllChecked(true, false);
}

void PresetExportChooserDialog::on_PresetExportChooserDialog_accepted()
{
    chosen.clear();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.append(list->item(i)->text());
    }
}

void PresetExportChooserDialog::on_listSelect_itemChanged(QListWidgetItem*)
{
    bool any = false;
    for (int i = 0; i < list->count(); ++i)
        any = any || list->item(i)->checkState() == Qt::Checked;
    action->setEnabled(any);
}
