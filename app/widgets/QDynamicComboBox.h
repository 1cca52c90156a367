#pragma once

#include <QComboBox>

// A combo box that signals just before its list opens, so that its owner can
// refill the items that are about to be shown.
class QDynamicComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QDynamicComboBox(QWidget* parent = nullptr);
    ~QDynamicComboBox() override;

    void showPopup() override;

signals:
    void popupShown();
};
