#include "dialogs/QKeySequenceEditCustom.h"

#include "theme/ThemeStyleSheets.h"

#include <QLineEdit>

QKeySequenceEditCustom::QKeySequenceEditCustom(QWidget* parent) : QKeySequenceEdit(parent)
{
    lineEdit = findLineEdit(this);
    if (lineEdit)
        lineEdit->setAutoFillBackground(true);
    setAutoFillBackground(true);
    applyStyleSheet("KeySeqEditInactive");
}

void QKeySequenceEditCustom::focusInEvent(QFocusEvent*)
{
    applyStyleSheet("KeySeqEditActive");
}

void QKeySequenceEditCustom::focusOutEvent(QFocusEvent*)
{
    applyStyleSheet("KeySeqEditInactive");
}

// Depth first, a child's descendants before the child itself.
QLineEdit* QKeySequenceEditCustom::findLineEdit(QObject* parent) const
{
    for (QObject* child : parent->children()) {
        if (QLineEdit* found = findLineEdit(child))
            return found;
        if (child->objectName() == u"qt_keysequenceedit_lineedit")
            if (auto* edit = qobject_cast<QLineEdit*>(child))
                return edit;
    }
    return nullptr;
}

void QKeySequenceEditCustom::applyStyleSheet(const char* name)
{
    const QString sheet = appThemeStyleSheets().styleSheet(QString::fromLatin1(name));
    setStyleSheet(sheet);
    if (lineEdit) {
        lineEdit->setStyleSheet(sheet);
        lineEdit->repaint();
    }
}
