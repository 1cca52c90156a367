#pragma once

#include "FakeMjpegCamera.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>

#include <deque>
#include <memory>

class QTcpServer;
class QTcpSocket;

// The fake camera's server, living in the camera's thread: accepts
// connections on 127.0.0.1 (over TLS when given a configuration with a
// certificate) and plays each path's script (FakeMjpegCamera).
class FakeCameraServer : public QObject
{
    Q_OBJECT
public:
    FakeCameraServer(std::shared_ptr<FakeMjpegCamera::State> state, const QSslConfiguration& tls);

    Q_INVOKABLE quint16 listen();
    Q_INVOKABLE void hangUp();
    Q_INVOKABLE bool comeBack(quint16 port);
    static bool seesReceiveWindows();

private:
    // One streaming connection: parts made at the stream's interval, written
    // whole or piece by piece from a queue (an empty piece ends a part).
    struct Streaming {
        FakeMjpegCamera::Stream stream;
        QByteArray path;
        std::deque<QByteArray> pieces;
        int partsWritten = 0;
        bool closing = false;
    };

    void accept();
    void readRequest(QTcpSocket* socket);
    void noteReply(const QByteArray& path);
    int takeNumber(const QByteArray& path);
    void answerStatus(QTcpSocket* socket, const QByteArray& path, int status);
    void answerLoginRequired(QTcpSocket* socket, const QByteArray& path);
    void answerSnapshot(QTcpSocket* socket, const QByteArray& path, const FakeMjpegCamera::Snapshot& snapshot);
    void startStream(QTcpSocket* socket, const QByteArray& path, const FakeMjpegCamera::Stream& stream);
    void queuePart(Streaming& streaming);
    void writePieces(QTcpSocket* socket, Streaming& streaming);
    void partWritten(QTcpSocket* socket, Streaming& streaming);
    // Writes the opening, then header bytes of the form paced for as long as the client reads.
    void writeEndlessHeader(QTcpSocket* socket, const QByteArray& path, const QByteArray& opening,
                            FakeMjpegCamera::EndlessHeader form);
    // Writes fill bytes for as long as the client takes it, counting them in the
    // path's record, noting whether its receive window closed.
    void writeFlood(QTcpSocket* socket, const QByteArray& path, char fill, qint64 FakeMjpegCamera::Record::*sent);
    void countClientCloses(QTcpSocket* socket, const QByteArray& path, const std::shared_ptr<Streaming>& streaming);

    std::shared_ptr<FakeMjpegCamera::State> state;
    QSslConfiguration tls;
    QTcpServer* server = nullptr;
    QMap<QTcpSocket*, QByteArray> requests;
};
