#pragma once

#include "laser/transport/HttpResult.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QNetworkReply;

// One reply of the synchronous HTTP transport, on the transport's thread: it
// collects the body under the cap of base/HttpRequestLimits.h, ends the
// reply when its deadline has passed (a controller that drips its answer
// keeps the transfer time-out from firing, so the time-out alone never ends
// it), and hands the finished result to `done` once. A child of the reply:
// it goes with it.
class HttpReplyCollector : public QObject
{
    Q_OBJECT
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;
    using Done = std::function<void(HttpResult&&)>;

    // The reply must end within deadlineMs of now by the clock, which is read
    // at every arrival and every checkIntervalMs.
    HttpReplyCollector(QNetworkReply& reply, int deadlineMs, Clock clock, Done done);

    static constexpr int checkIntervalMs = 100;

private:
    void collect();
    void checkDeadline();
    void finish();

    QNetworkReply& reply;
    QByteArray body;
    bool bodyTooLarge = false;
    bool pastDeadline = false;
    int deadlineMs;
    qint64 deadlineAt;
    Clock clock; // hook-given: the transport's, with the constructor
    Done done;   // hook-given: with the constructor
    QTimer checker;
};
