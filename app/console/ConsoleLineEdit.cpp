#include "console/ConsoleLineEdit.h"

#include <QKeyEvent>

ConsoleLineEdit::ConsoleLineEdit(QWidget* parent) : QLineEdit(parent) {}

void ConsoleLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An empty line is recorded too: it sends a lone line end.
        if (entries.size() >= historyLimit)
            entries.removeLast();
        entries.prepend(text());
        position = -1;
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
        if (position < entries.size() - 1)
            showEntry(position + 1);
        return;
    case Qt::Key_Down:
        if (position >= 0)
            showEntry(position - 1);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void ConsoleLineEdit::showEntry(int index)
{
    position = index;
    setText(index >= 0 ? entries.at(index) : QString());
    end(false);
}
