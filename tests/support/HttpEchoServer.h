#pragma once

#include <QByteArray>
#include <QTcpServer>

// A minimal HTTP server on 127.0.0.1 (a free port) that answers every request
// with status 200 and the request target, exactly as it arrived, as the body.
class HttpEchoServer : public QObject
{
    Q_OBJECT
public:
    HttpEchoServer();
    quint16 port() const { return server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QByteArray baseAddress() const;

private:
    void answer(QTcpSocket* socket);
    QTcpServer server;
};

// Fetches the URL with the toolkit's network access (as the transport does)
// and returns the reply body; empty on error or after 5 s.
QByteArray httpGet(const QUrl& url);
