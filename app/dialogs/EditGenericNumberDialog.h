#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class EditGenericNumberDialog;
}

// Asks for one labelled decimal number (one decimal). The owner sets title,
// label, range and value, runs it and reads value() when it was accepted.
class EditGenericNumberDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EditGenericNumberDialog(QWidget* parent = nullptr);
    ~EditGenericNumberDialog() override;

    void setLabel(const QString& text);
    void setRange(double minimum, double maximum);
    void setValue(double value);
    double value() const;

private:
    Ui::EditGenericNumberDialog* form;
};
