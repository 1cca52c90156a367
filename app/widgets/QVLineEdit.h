#pragma once

#include <QLineEdit>

#include <functional>

// A line edit with an optional validation callback. After every user edit,
// at the end of editing and after setTextChecked it signals the callback's
// verdict; without a callback it signals nothing.
class QVLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum Event : int {
        UserEdited = 0,
        EditingFinished = 1,
        SetByProgram = 2,
    };
    Q_ENUM(Event)

    explicit QVLineEdit(QWidget* parent = nullptr);

    // Sets a different text and reports the verdict on it; the same text
    // changes and reports nothing.
    void setTextChecked(const QString& text);

    // hook-default: none takes every text
    std::function<bool(const QString& text)> validator;

signals:
    void lineEditChanged(bool valid, QVLineEdit::Event event);

private slots:
    void onTextEdited(const QString& text);
    void onEditingDone();
};
