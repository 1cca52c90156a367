#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalSocket;

// A local socket in the user's runtime folder that only this user reaches:
// the socket file is user-access only and every peer's uid is checked
// (SO_PEERCRED), should the folder's rights be wider. Each connection carries
// one request line (ended by a line feed, at most maxRequestBytes); the answer
// function runs from a queued call after the socket's signal has returned (it
// may run an event loop in which the peer leaves), and its reply goes back as
// one line before the connection is closed; a peer gone by then gets none.
// GUI thread only.
class LocalRequestServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxRequestBytes = 64 * 1024;
    using Answer = std::function<QByteArray(const QByteArray& request)>;

    explicit LocalRequestServer(Answer answer, QObject* parent = nullptr);

    // Listens at the path. A socket file nobody answers at (left by a killed
    // copy) is taken over; one a running program listens at is left alone.
    bool listen(const QString& path);
    void close();
    bool isListening() const { return server.isListening(); }
    // Why the last listen() failed.
    QString errorString() const { return problem; }

private:
    void acceptConnection();
    void readRequest(QLocalSocket* socket);
    void answerRequest(const QPointer<QLocalSocket>& socket, const QByteArray& request);

    // hook-given: by the server's maker
    Answer answer;
    QLocalServer server;
    QString problem;
};

// Whether the peer of a connected local socket runs as this user.
bool peerIsThisUser(const QLocalSocket* socket);
