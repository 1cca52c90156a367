#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class NumericEntryDialog;
}

// Asks for one whole number, such as the page of a multi-page document to
// load. The owner sets title, label, range and value, runs it, and reads
// value() when wasAccepted().
class NumericEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NumericEntryDialog(QWidget* parent = nullptr);
    ~NumericEntryDialog() override;

    void setRange(int minimum, int maximum);
    void setLabel(const QString& text);
    void setValue(int value);
    // Selects the number's text, so typing replaces it.
    void selectAll();

    bool wasAccepted() const { return accepted; }
    int value() const { return chosen; }

private slots:
    void on_NumericEntryDialog_accepted();

private:
    Ui::NumericEntryDialog* form;
    bool accepted = false;
    int chosen = 0;
};
