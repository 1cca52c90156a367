#pragma once

#include <QFrame>
#include <QString>

class QNumEdit;

namespace Ui {
class QNumEdit;
}

// Receives the finished edits of a QNumEdit (the main window implements it).
class QNumEditChange
{
public:
    virtual ~QNumEditChange() = default;
    virtual void numEditChanged(QNumEdit* edit, float value) = 0;
};

// A label and a decimal spin box that report a finished edit to one
// listener. Values the owner sets (value, range, decimals) are never
// reported; an edit is reported when its text differs from the last value the
// owner set, and again at every later finish until the owner sets a value.
class QNumEdit : public QFrame
{
    Q_OBJECT
public:
    explicit QNumEdit(QWidget* parent = nullptr, QNumEditChange* listener = nullptr);
    ~QNumEdit() override;

    void setLabel(const QString& text);
    void setValue(float value);
    void setDecimals(int count);
    void setRange(float minimum, float maximum);

private slots:
    void on_sbValue_editingFinished();

private:
    Ui::QNumEdit* form;
    QNumEditChange* listener;
    QString lastText;
    bool inSetup = false;
};
