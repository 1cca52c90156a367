#include "laser/framework/ProtocolMessageQueue.h"

#include <QMutexLocker>

namespace {

QString withoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

void ProtocolMessageQueue::message(int level, const QString& text)
{
    messageFrom(0, level, text);
}

void ProtocolMessageQueue::messageFrom(quint64 sender, int level, const QString& text)
{
    QueuedProtocolMessage entry{level, withoutTrailingSpace(text), sender};
    QMutexLocker lock(&mutex);
    queue.append(std::move(entry));
}

std::optional<QueuedProtocolMessage> ProtocolMessageQueue::takeNext()
{
    QMutexLocker lock(&mutex);
    if (queue.isEmpty())
        return std::nullopt;
    return queue.takeFirst();
}

bool ProtocolMessageQueue::isEmpty() const
{
    QMutexLocker lock(&mutex);
    return queue.isEmpty();
}
