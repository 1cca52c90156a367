#pragma once

#include <QTextEdit>

// A text edit that pastes plain text only, with tab characters expanded to
// blanks up to the next multiple of four columns.
class QVTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
