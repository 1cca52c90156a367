#pragma once

#include "base/HttpLoginAnswer.h"
#include "base/HttpReplyReader.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <optional>

class QTcpSocket;
class QTimer;

// An HTTP request whose reply is read on the thread the reply lives in, over
// a socket of its own, in place of the network layer's reply: the toolkit
// (Qt 6.4) reads a reply's header a byte a read call in its own network
// thread and goes back to its events only once the socket is empty, so a peer
// that sends its header faster than that holds that thread (and every other
// request of its manager), and the header grows in it without end; an abort
// never reaches it. Here the header is held to HttpReplyReader's limit and
// then read no further: the caller's deadline drops such a reply like one
// whose header drips, and other requests go on meanwhile. An https address
// is read over TLS with the request's configuration (the default one: the
// system's certificate authorities) and no certificate error ignored: a
// refused certificate ends the reply with SslHandshakeFailedError, as the
// toolkit's.
//
// It keeps what callers ask of a toolkit reply: the status and header fields
// (header(), rawHeader(), attribute(HttpStatusCodeAttribute)), the body as it
// comes (readyRead), at most the read buffer size read ahead of the reader,
// the request's inactivity time-out (sending counts as activity), same-origin
// redirects up to the request's maximum (https to http is not the same
// origin; a 303, or a 301 or 302 of a POST, goes on as a GET without the
// body), and the error codes and texts of the toolkit for a refused
// connection, a refused certificate, an error status, a redirect elsewhere
// and an abort. A peer that asks for a login by Basic or Digest gets the one
// in the address once for each challenge (HttpLoginAnswer, as the toolkit
// offers it); a challenge answered before (knownChallenge, from an earlier
// reply) is answered in the first request, as the toolkit did on a kept-alive
// connection. Any other scheme ends the reply with
// AuthenticationRequiredError and loginScheme() naming it. Every request asks
// the peer to close the connection after its reply.
class BoundedHttpReply : public QNetworkReply
{
    Q_OBJECT
public:
    // A GET.
    BoundedHttpReply(const QNetworkRequest& request, const QByteArray& knownChallenge, QObject* parent = nullptr);
    // Any verb ("POST", "DELETE"); a body goes with the request's content type.
    BoundedHttpReply(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                     QObject* parent = nullptr);
    ~BoundedHttpReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;
    // The scheme of a login the peer asked for and this reply did not give
    // ("digest"), empty when none.
    const QByteArray& loginScheme() const { return unansweredScheme; }
    // The challenges the login of this reply answered (for the next request), empty when none.
    const QByteArray& answeredChallenge() const { return challenge; }
    // The header bytes held so far: at most HttpReplyReader::maxHeaderBytes.
    qsizetype heldHeaderBytes() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    BoundedHttpReply(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                     const QByteArray& knownChallenge, QObject* parent);
    void send(const QUrl& target);
    void writeRequest();
    void pump();
    void takeHeader();
    void boundSocketBuffer();
    bool followRedirect();
    bool answerLogin();
    void socketDisconnected();
    void fail(NetworkError code, const QString& text);
    void failUnreadable();
    void finish();
    void dropSocket();
    QString transferError() const;

    QByteArray method;
    QByteArray payload;
    QPointer<QTcpSocket> socket;
    QTimer* idle;
    HttpReplyReader reader;
    QByteArray body;
    std::optional<HttpLoginAnswer> login;
    QByteArray challenge;
    bool loginFresh = false; // answers a challenge of this reply's own
    QByteArray unansweredScheme;
    int redirects = 0;
    bool headerTaken = false;
    bool done = false;
    bool discardBody = false;
    bool errorEmitted = false;
};
