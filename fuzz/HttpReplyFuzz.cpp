#include "FuzzTarget.h"

#include "FakeCubiioServer.h"

#include "base/HttpRequestLimits.h"
#include "laser/gcode/ProtocolCubiioWorker.h"
#include "laser/transport/Connection_HTTP_Sync.h"

#include <QNetworkProxy>

// One HTTP reply, as a controller on the network may send it, read by the
// HTTP transport (status, headers, body), then by the Cubiio driver's worker
// as a status answer and as a file list. The reply comes from a device on
// 127.0.0.1 that is also the proxy of every request to another host, so a
// reply that redirects elsewhere still reaches nothing but this machine.
namespace {

void feed(const QByteArray& input)
{
    FakeCubiioServer device;
    if (!device.isListening())
        return;
    device.setRawReply(input);
    const QNetworkProxy previous = QNetworkProxy::applicationProxy();
    const QString address = device.address();
    const quint16 port = quint16(address.section(u':', 1).toUInt());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    {
        Connection_HTTP_Sync http;
        http.setTarget(address);
        ProtocolCubiioWorker worker(&http);
        worker.fetchStatus(); // a JSON object
        worker.getFiles(false); // an HTML or a JSON list
    }
    QNetworkProxy::setApplicationProxy(previous);
}

QByteArray reply(const QByteArray& head, const QByteArray& body)
{
    return head + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QList<QByteArray> seeds()
{
    return {
        reply("HTTP/1.1 200 OK\r\nContent-Type: application/json",
              R"({"success":true,"value":{"isReady":true,"isBusy":false,"isPause":false,"x":1.5,"y":-2}})"),
        reply("HTTP/1.1 200 OK\r\nContent-Type: application/json",
              R"({"success":true,"value":{"isWorking":true,"progress":42.5}})"),
        reply("HTTP/1.1 200 OK\r\nContent-Type: text/html", "<html><body><ul><li>job1.gc</li><li>job 2.gc</li></ul></body></html>"),
        reply("HTTP/1.1 200 OK", R"({"success":true,"value":["a.gc","b.gc"]})"),
        reply("HTTP/1.1 500 Internal Server Error", R"({"success":false,"msgCode":3})"),
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"succe\r\n9\r\nss\":true}\r\n0\r\n\r\n",
        "HTTP/1.0 200 OK\r\n\r\n{\"success\":true}",
        "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/elsewhere\r\nContent-Length: 0\r\n\r\n",
        // Past the body cap (maxHttpBodyBytes): a length stated one byte above
        // it, and a chunk that says it is as long. Inputs of libFuzzer's sizes
        // never carry 16 MiB, so the stated sizes are what reach the refusal.
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(maxHttpBodyBytes + 1) + "\r\n\r\n{\"success\":true}",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(maxHttpBodyBytes + 1, 16) +
            "\r\n{\"success\":true}",
    };
}

} // namespace

CORVANE_FUZZ_TARGET(HttpReply, feed, seeds)
