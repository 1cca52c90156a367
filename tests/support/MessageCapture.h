#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the program's debug and warning messages while it lives, from any
// thread, in place of the usual output.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const;
    void clear();

private:
    QtMessageHandler previous;
};
