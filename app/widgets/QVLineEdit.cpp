#include "widgets/QVLineEdit.h"

QVLineEdit::QVLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Its own policy: setting the parent's would put the parent into the tab chain.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, &QVLineEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &QVLineEdit::onEditingDone);
}

void QVLineEdit::setTextChecked(const QString& newText)
{
    if (newText == text())
        return;
    setText(newText);
    if (validator)
        emit lineEditChanged(validator(text()), SetByProgram);
}

void QVLineEdit::onTextEdited(const QString& edited)
{
    if (validator)
        emit lineEditChanged(validator(edited), UserEdited);
}

void QVLineEdit::onEditingDone()
{
    if (validator)
        emit lineEditChanged(validator(text()), EditingFinished);
}
