#pragma once

#include "laser/framework/ProtocolMsgCallback.h"

#include <QList>
#include <QMutex>

#include <optional>

struct QueuedProtocolMessage {
    int level = MsgInfo;
    QString text;
    quint64 sender = 0; // who reported it: 0 untagged, else a TaggedMessageSender's tag
};

// The hand-over of driver messages to the GUI thread. Any thread may report;
// reporting only appends under the mutex (it never waits for a widget), and the
// GUI thread takes the messages off one at a time, in arrival order.
class ProtocolMessageQueue : public ProtocolMsgCallback
{
public:
    // Queues (text without trailing white space, level), untagged.
    void message(int level, const QString& text) override;
    // The same under a sender's tag.
    void messageFrom(quint64 sender, int level, const QString& text);

    // The oldest queued message, or nothing when the queue is empty.
    std::optional<QueuedProtocolMessage> takeNext();
    bool isEmpty() const;

private:
    mutable QMutex mutex;
    QList<QueuedProtocolMessage> queue;
};

// Reports into a queue under one tag. Each driver gets its own sender, so the
// reader can tell the last words of a released driver from those of the
// driver that replaced it. The queue must outlive the sender.
class TaggedMessageSender : public ProtocolMsgCallback
{
public:
    TaggedMessageSender(ProtocolMessageQueue& queue, quint64 tag) : target(queue), senderTag(tag) {}

    void message(int level, const QString& text) override { target.messageFrom(senderTag, level, text); }
    quint64 tag() const { return senderTag; }

private:
    ProtocolMessageQueue& target;
    const quint64 senderTag;
};
