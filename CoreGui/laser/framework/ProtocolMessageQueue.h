#pragma once

#include "laser/framework/ProtocolMsgCallback.h"

#include <QList>
#include <QMutex>

#include <optional>

struct QueuedProtocolMessage {
    int level = MsgInfo;
    QString text;
};

// The hand-over of driver messages to the GUI thread. Any thread may report;
// reporting only appends under the mutex (it never waits for a widget), and the
// GUI thread takes the messages off one at a time, in arrival order.
class ProtocolMessageQueue : public ProtocolMsgCallback
{
public:
    // Queues (text without trailing white space, level).
    void message(int level, const QString& text) override;

    // The oldest queued message, or nothing when the queue is empty.
    std::optional<QueuedProtocolMessage> takeNext();
    bool isEmpty() const;

private:
    mutable QMutex mutex;
    QList<QueuedProtocolMessage> queue;
};
