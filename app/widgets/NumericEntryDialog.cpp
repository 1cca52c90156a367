#include "widgets/NumericEntryDialog.h"

#include "ui_NumericEntryDialog.h"

NumericEntryDialog::NumericEntryDialog(QWidget* parent)
    : QDialog(parent)
    , form(new Ui::NumericEntryDialog)
{
    form->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

NumericEntryDialog::~NumericEntryDialog()
{
    delete form;
}

void NumericEntryDialog::setRange(int minimum, int maximum)
{
    form->sbPageIndex->setRange(minimum, maximum);
}

void NumericEntryDialog::setLabel(const QString& text)
{
    form->lblEntryLabel->setText(text);
}

void NumericEntryDialog::setValue(int value)
{
    form->sbPageIndex->setValue(value);
}

void NumericEntryDialog::selectAll()
{
    form->sbPageIndex->selectAll();
}

void NumericEntryDialog::on_NumericEntryDialog_accepted()
{
    accepted = true;
    chosen = form->sbPageIndex->value();
}
