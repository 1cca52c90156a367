#include "widgets/QDynamicComboBox.h"

QDynamicComboBox::QDynamicComboBox(QWidget* parent) : QComboBox(parent) {}

QDynamicComboBox::~QDynamicComboBox() = default;

void QDynamicComboBox::showPopup()
{
    emit popupShown();
    QComboBox::showPopup();
}
