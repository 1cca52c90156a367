#include "ReplyFaults.h"

#include <QTimer>

#include <utility>

void ReplyFaults::dropNext(int count)
{
    QMutexLocker lock(&mutex);
    drops += count;
}

void ReplyFaults::cutNext(int count)
{
    QMutexLocker lock(&mutex);
    cuts += count;
}

void ReplyFaults::garbleNext(int count)
{
    QMutexLocker lock(&mutex);
    garbles += count;
}

void ReplyFaults::repeatNext(int count, int copies)
{
    QMutexLocker lock(&mutex);
    repeats += count;
    repeatCopies = copies;
}

void ReplyFaults::precedeNext(const QByteArray& bytes)
{
    QMutexLocker lock(&mutex);
    precede = bytes;
}

int ReplyFaults::addedCount() const
{
    QMutexLocker lock(&mutex);
    return added;
}

void ReplyFaults::delayReplies(int ms)
{
    QMutexLocker lock(&mutex);
    delayMs = ms;
}

void ReplyFaults::goSilent(bool on)
{
    QMutexLocker lock(&mutex);
    silent = on;
}

void ReplyFaults::hangUpFor(int ms)
{
    QMutexLocker lock(&mutex);
    awayUntil.setRemainingTime(ms);
}

void ReplyFaults::onlyReplies(Match only)
{
    QMutexLocker lock(&mutex);
    match = std::move(only);
}

int ReplyFaults::lostCount() const
{
    QMutexLocker lock(&mutex);
    return lost;
}

int ReplyFaults::cutCount() const
{
    QMutexLocker lock(&mutex);
    return cut;
}

ReplyFaults::Delivery ReplyFaults::take(const QByteArray& reply)
{
    QMutexLocker lock(&mutex);
    if (silent || !awayUntil.hasExpired()) {
        ++lost;
        return {};
    }
    Delivery out{reply, delayMs};
    if (match && !match(reply))
        return out;
    if (drops > 0) {
        --drops;
        ++lost;
        return {};
    }
    if (cuts > 0) {
        --cuts;
        ++cut;
        out.bytes = reply.left(reply.size() / 2);
        if (out.bytes.isEmpty())
            ++lost;
    } else if (garbles > 0) {
        --garbles;
        for (char& byte : out.bytes)
            byte = char(~quint8(byte));
    }
    if (repeats > 0) {
        --repeats;
        ++added;
        for (int copy = 0; copy < repeatCopies; ++copy)
            out.bytes += reply;
    }
    if (!precede.isEmpty()) {
        ++added;
        out.bytes.prepend(std::exchange(precede, QByteArray()));
    }
    return out;
}

void ReplyFaults::deliver(QObject* context, const QByteArray& reply, const std::function<void(const QByteArray&)>& write)
{
    const Delivery delivery = take(reply);
    if (delivery.lost())
        return;
    if (delivery.delayMs > 0) {
        ++*late;
        QTimer::singleShot(delivery.delayMs, context, [late = late, write, bytes = delivery.bytes] {
            write(bytes);
            --*late;
        });
    } else
        write(delivery.bytes);
}

void ReplyFaults::dropNextRequests(int count)
{
    QMutexLocker lock(&mutex);
    requestDrops += count;
}

bool ReplyFaults::takeRequest()
{
    QMutexLocker lock(&mutex);
    if (requestDrops == 0)
        return true;
    --requestDrops;
    ++lost;
    return false;
}
