#include "dialogs/EditGenericNumberDialog.h"

#include "ui_EditGenericNumberDialog.h"

EditGenericNumberDialog::EditGenericNumberDialog(QWidget* parent)
    : QDialog(parent)
    , form(new Ui::EditGenericNumberDialog)
{
    form->setupUi(this);
}

EditGenericNumberDialog::~EditGenericNumberDialog()
{
    delete form;
}

void EditGenericNumberDialog::setLabel(const QString& text)
{
    form->lblNumberLabel->setText(text);
}

void EditGenericNumberDialog::setRange(double minimum, double maximum)
{
    form->sbValue->setRange(minimum, maximum);
}

void EditGenericNumberDialog::setValue(double value)
{
    form->sbValue->setValue(value);
}

double EditGenericNumberDialog::value() const
{
    return form->sbValue->value();
}
