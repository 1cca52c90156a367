#include "FuzzTarget.h"

#include "support/ArrivingReply.h"

#include "base/HttpRequestLimits.h"
#include "laser/gcode/ProtocolCubiioWorker.h"
#include "laser/transport/Connection_HTTP_Sync.h"
#include "laser/transport/HttpReplyCollector.h"

#include <array>

// One HTTP reply, as a controller on the network may send it, collected as
// the HTTP transport collects its replies (body cap, stated length, deadline,
// the error it finished with) and read by the Cubiio driver's worker as every
// answer it asks for: status, progress, position, file list, commands. The
// network layer's own parsing is left out: the reply is handed over as the
// layer hands it (status, headers, then the body as it arrives), so an input
// costs microseconds.
//
// The first byte sets the size of the pieces the body arrives in (1 to 256
// bytes; the clock of the deadline moves by arrivalMs with each), the second
// the error the reply finishes with (table below); then the reply as sent: a
// status line, header lines and, after an empty line, the body.
namespace {

constexpr qint64 arrivalMs = 100;

constexpr std::array<QNetworkReply::NetworkError, 6> endings = {
    QNetworkReply::NoError,           QNetworkReply::InsecureRedirectError, QNetworkReply::ConnectionRefusedError,
    QNetworkReply::RemoteHostClosedError, QNetworkReply::ContentNotFoundError, QNetworkReply::ProtocolFailure,
};

HttpResult collect(const QByteArray& input)
{
    const int piece = input.isEmpty() ? 1 : quint8(input[0]) + 1;
    const QNetworkReply::NetworkError ending = endings[input.size() > 1 ? quint8(input[1]) % endings.size() : 0];
    const QByteArray reply = input.mid(2);
    const qsizetype bodyAt = reply.indexOf("\r\n\r\n");
    const QByteArray head = bodyAt < 0 ? reply : reply.left(bodyAt);
    const QByteArray body = bodyAt < 0 ? QByteArray() : reply.mid(bodyAt + 4);

    HttpResult result;
    qint64 now = 0;
    ArrivingReply arriving;
    arriving.head(head);
    new HttpReplyCollector(arriving, Connection_HTTP_Sync::replyDeadlineMs, [&now] { return now; },
                           [&result](HttpResult&& done) { result = std::move(done); });
    for (qsizetype at = 0; at < body.size() && !arriving.isFinished(); at += piece, now += arrivalMs)
        arriving.arrive(body.mid(at, piece));
    arriving.end(ending);
    return result;
}

void feed(const QByteArray& input)
{
    const HttpResult result = collect(input);
    ProtocolCubiioWorker worker([&result](const QByteArray&, const QMap<QByteArray, QByteArray>&) { return result; });
    worker.fetchStatus();     // a JSON object
    worker.fetchProgress();
    worker.fetchPosition();
    worker.getFiles(false);   // an HTML or a JSON list
    worker.pauseMachine();    // accepted or not
    worker.deleteFile("job.gc");
}

QByteArray reply(const QByteArray& head, const QByteArray& body, char piece = '\x3f')
{
    return QByteArray(1, piece) + '\0' + head + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

QList<QByteArray> seeds()
{
    return {
        reply("HTTP/1.1 200 OK\r\nContent-Type: application/json",
              R"({"success":true,"value":{"isReady":true,"isBusy":false,"isPause":false,"x":1.5,"y":-2}})"),
        reply("HTTP/1.1 200 OK\r\nContent-Type: application/json",
              R"({"success":true,"value":{"isWorking":true,"progress":42.5}})", '\0'),
        reply("HTTP/1.1 200 OK\r\nContent-Type: text/html", "<html><body><ul><li>job1.gc</li><li>job 2.gc</li></ul></body></html>"),
        reply("HTTP/1.1 200 OK", R"({"success":true,"value":["a.gc","b.gc"]})"),
        reply("HTTP/1.1 200 OK", R"({"success":true,"msgCode":0})"),
        reply("HTTP/1.1 500 Internal Server Error", R"({"success":false,"msgCode":3})"),
        // A redirect elsewhere, as the network layer ends it.
        QByteArray("\x3f\x01") + "HTTP/1.1 302 Found\r\nLocation: http://192.0.2.1/elsewhere\r\nContent-Length: 0\r\n\r\n",
        // Dripped a byte at a time past the deadline.
        reply("HTTP/1.1 200 OK", QByteArray(80, ' ') + R"({"success":true})", '\0'),
        // Past the body cap (maxHttpBodyBytes): a length stated one byte above it.
        QByteArray("\x3f") + '\0' + "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(maxHttpBodyBytes + 1) + "\r\n\r\n{\"success\":true}",
    };
}

} // namespace

CORVANE_FUZZ_TARGET(HttpReply, feed, seeds)
