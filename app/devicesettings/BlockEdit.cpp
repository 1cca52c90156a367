#include "devicesettings/BlockEdit.h"

void BlockEdit::focusInEvent(QFocusEvent* event)
{
    if (toPlainText().isEmpty() && !placeholderText().isEmpty()) {
        setPlainText(placeholderText());
        moveCursor(QTextCursor::End); // typing goes on from the default's end
    }
    QPlainTextEdit::focusInEvent(event);
}

void BlockEdit::focusOutEvent(QFocusEvent* event)
{
    if (toPlainText() == placeholderText())
        clear();
    QPlainTextEdit::focusOutEvent(event);
}
