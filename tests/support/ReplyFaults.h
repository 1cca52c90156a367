#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

// What a fake controller or link does to its replies, on request: real links
// lose, delay, cut and garble them, and real controllers fall silent, or go
// away for a while and come back. The test asks from its thread; the fake's
// thread passes every reply (a datagram, an acknowledgement, a reply line)
// through take() just before it would send it. Nothing is done to a reply
// until a fault is asked for.
class ReplyFaults
{
public:
    // What becomes of one reply: the bytes to send (none: it is lost) and how
    // long to hold them first.
    struct Delivery {
        QByteArray bytes;
        int delayMs = 0;
        bool lost() const { return bytes.isEmpty(); }
    };
    using Match = std::function<bool(const QByteArray& reply)>;

    // The next `count` replies that match are lost / cut after their first
    // half / garbled (every byte changed).
    void dropNext(int count = 1);
    void cutNext(int count = 1);
    void garbleNext(int count = 1);
    // The next `count` replies that match come twice, or with `copies`
    // copies after them (a controller that answers one line twice or more, a
    // line split in two by noise).
    void repeatNext(int count = 1, int copies = 1);
    // The next reply that matches comes after these bytes: a greeting of a
    // controller that restarted, a reply longer than the program's buffer,
    // noise without a line end.
    void precedeNext(const QByteArray& bytes);
    // Every reply from now on comes this much later (0: at once again).
    void delayReplies(int ms);
    // Silent: every reply is lost until it answers again.
    void goSilent(bool silent = true);
    // Away for `ms`, then answering again as before (a controller that
    // restarts, a cable pulled and put back).
    void hangUpFor(int ms);
    // Only replies for which `match` holds count for the next* faults
    // (a null match: every reply).
    void onlyReplies(Match match);
    // The next `count` requests (datagrams on their way in) are lost before
    // the fake sees them: links lose both ways.
    void dropNextRequests(int count = 1);
    // The fake asks for every request it receives: false when it is lost.
    bool takeRequest();

    Delivery take(const QByteArray& reply);
    // Takes the reply and writes what became of it, at once or, late, from
    // `context`'s thread (the fake's own).
    void deliver(QObject* context, const QByteArray& reply, const std::function<void(const QByteArray&)>& write);
    // Late replies not yet written.
    int lateOnTheirWay() const { return late->load(); }
    // Replies lost so far (dropped, or while silent or away).
    int lostCount() const;
    // Replies cut short so far (one cut to nothing is also lost).
    int cutCount() const;
    // Replies that came with bytes added (repeated, or preceded) so far.
    int addedCount() const;

private:
    mutable QMutex mutex;
    int drops = 0;
    int requestDrops = 0;
    int cuts = 0;
    int garbles = 0;
    int repeats = 0;
    int repeatCopies = 1;
    QByteArray precede;
    int delayMs = 0;
    bool silent = false;
    QDeadlineTimer awayUntil; // expired: present
    Match match;
    int lost = 0;
    int cut = 0;
    int added = 0;
    // Shared with the timers of the late replies, which may outlive this.
    std::shared_ptr<std::atomic<int>> late = std::make_shared<std::atomic<int>>(0);
};
