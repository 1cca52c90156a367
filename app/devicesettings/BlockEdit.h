#pragma once

#include <QPlainTextEdit>

// The editor of one custom G-code block. An empty editor means "the
// default": the default text shows as its placeholder, focusing it copies
// the default in for editing, and leaving it with the default unchanged
// empties it again, so only blocks the user changed are ever stored.
class BlockEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
