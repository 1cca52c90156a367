#include "widgets/QNumEdit.h"

#include "ui_QNumEdit.h"

QNumEdit::QNumEdit(QWidget* parent, QNumEditChange* editListener)
    : QFrame(parent)
    , form(new Ui::QNumEdit)
    , listener(editListener)
{
    inSetup = true;
    form->setupUi(this);
    inSetup = false;
}

QNumEdit::~QNumEdit()
{
    delete form;
}

void QNumEdit::setLabel(const QString& text)
{
    form->lblName->setText(text);
}

void QNumEdit::setValue(float value)
{
    if (float(form->sbValue->value()) == value)
        return;
    inSetup = true;
    form->sbValue->setValue(double(value));
    lastText = form->sbValue->text();
    inSetup = false;
}

void QNumEdit::setDecimals(int count)
{
    inSetup = true;
    form->sbValue->setDecimals(count);
    inSetup = false;
}

void QNumEdit::setRange(float minimum, float maximum)
{
    inSetup = true;
    form->sbValue->setRange(double(minimum), double(maximum));
    inSetup = false;
}

void QNumEdit::on_sbValue_editingFinished()
{
    if (inSetup || !listener)
        return;
    if (form->sbValue->text() != lastText)
        listener->numEditChanged(this, float(form->sbValue->value()));
}
