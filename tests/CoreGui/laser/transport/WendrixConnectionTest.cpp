#include "HttpEchoServer.h"
#include "laser/transport/WendrixConnection.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A one-shot HTTP server on loopback that records the request head and answers
// with a fixed body.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

} // namespace

TEST(WendrixConnection, BaseUrlAddsPathOnlyWhenGiven)
{
    WendrixConnection connection;
    connection.receiverAddress = "192.168.1.20";
    EXPECT_EQ(connection.baseUrl(), "http://192.168.1.20:5066");
    EXPECT_EQ(connection.baseUrl("list"), "http://192.168.1.20:5066/list");
}

TEST(WendrixConnection, RequestListSendsJsonGetAndCollectsReply)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    LoopbackHttpServer server(R"({"files": []})");
    ASSERT_NE(server.port(), 0);
    WendrixConnection connection;
    connection.receiverAddress = "127.0.0.1";
    connection.httpPort = server.port();

    int status = -1;
    QEventLoop loop;
    QObject::connect(&connection, &Core_NetworkRequest::requestComplete, &loop, [&](int code) {
        status = code;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    connection.requestList();
    EXPECT_EQ(connection.requestKind, WendrixConnection::ListRequest);
    loop.exec();

    EXPECT_EQ(status, 200);
    EXPECT_EQ(connection.response(), R"({"files": []})");
    EXPECT_TRUE(server.request().startsWith("GET /list HTTP/1.1\r\n")) << server.request().toStdString();
    EXPECT_TRUE(server.request().toLower().contains("\r\ncontent-type: application/json\r\n"));
}

TEST(WendrixConnection, RequestLinkPostsAnEmptyForm)
{
    HttpEchoServer server;
    WendrixConnection connection;
    connection.receiverAddress = "127.0.0.1";
    connection.httpPort = server.port();
    connection.requestKind = WendrixConnection::ListRequest;
    QSignalSpy spy(&connection, &Core_NetworkRequest::requestComplete);
    connection.requestLink();
    EXPECT_EQ(connection.requestKind, WendrixConnection::LinkRequest);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_EQ(spy.first().first().toInt(), 200);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "POST");
    EXPECT_EQ(server.requests().first().target, "/link");
    EXPECT_TRUE(server.requests().first().body.isEmpty());
}
