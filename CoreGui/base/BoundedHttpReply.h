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
// never reaches it, nor does its transfer time-out, and deleting its manager
// waits for that thread. Here the header is held to HttpReplyReader's limit:
// a longer one ends the reply at once (ProtocolFailure, the limit named) and
// closes its connection, while other requests go on meanwhile. An https address
// is read over TLS with the request's configuration (the default one: the
// system's certificate authorities) and no certificate error ignored: a
// refused certificate ends the reply with SslHandshakeFailedError, as the
// toolkit's.
//
// It keeps what callers ask of a toolkit reply: the request's own header
// fields (each sent as it is, none with a line break; none of them to another
// site after a redirect), the status and header fields of the reply
// (header(), rawHeader(), attribute(HttpStatusCodeAttribute)), the body as it
// comes (readyRead), at most the read buffer size read ahead of the reader,
// the request's inactivity time-out (sending counts as activity), redirects up
// to the request's maximum as its redirect policy says (NoLessSafe: to any
// http or https address but from https to http; any other: the same origin
// only, where https to http is not the same origin; a 303, or a 301 or 302 of
// a POST, goes on as a GET without the body), and the error codes and texts
// of the toolkit for a refused connection, a refused certificate, an error
// status, a redirect elsewhere or to no address and an abort. A peer that asks
// for a login by Basic or Digest gets the one in the address once for each
// challenge (HttpLoginAnswer, as the toolkit offers it); a challenge answered
// before (knownChallenge, from an earlier reply) is answered in the first
// request, as the toolkit did on a kept-alive connection. Any other scheme
// ends the reply with AuthenticationRequiredError and loginScheme() naming it.
// Every request asks the peer to close the connection after its reply; an
// ended or deleted reply closes its connection at once.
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

    // The whole reply is to end within milliseconds of the request having gone out (a
    // redirect's hops included), else it ends with TimeoutError and its connection closed,
    // nothing more read. 0 (as made): no deadline, the caller keeps its own.
    void setDeadline(int milliseconds);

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
    // The request's own fields and the login, each line ended; none when a field could not be
    // sent as it is (a line break in a value).
    std::optional<QByteArray> requestFields(const QByteArray& path);
    bool mayLeaveOrigin(const QUrl& next) const;
    void pump();
    void takeHeader();
    void boundSocketBuffer();
    bool followRedirect();
    bool answerLogin();
    void socketDisconnected();
    void fail(NetworkError code, const QString& text);
    void failUnreadable();
    void failHeaderTooLong();
    void finish();
    void dropSocket();
    QString transferError() const;

    QByteArray method;
    QByteArray payload;
    QPointer<QTcpSocket> socket;
    QTimer* idle;
    QTimer* deadline;
    int deadlineMs = 0;
    bool deadlineStarted = false;
    bool leftOrigin = false; // a redirect led to another site: the request's fields stay behind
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
