#include "base/BoundedHttpReply.h"

#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace {

// Read from the socket at a time; the read buffer size bounds what is held.
constexpr qint64 readPieceBytes = 64 * 1024;

QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status < 500 ? QNetworkReply::UnknownContentError : QNetworkReply::UnknownServerError;
    }
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttps(const QUrl& url)
{
    return url.scheme() == QLatin1String("https");
}

int portOf(const QUrl& url)
{
    return url.port(isHttps(url) ? 443 : 80);
}

// https to http is another origin: the scheme is compared too.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && (isHttps(url) || url.scheme() == QLatin1String("http"));
}

// The fields this reply writes itself, whatever the request holds.
bool isOwnField(const QByteArray& lowerName)
{
    return lowerName == "host" || lowerName == "connection" || lowerName == "content-length"
           || lowerName == "transfer-encoding" || lowerName == "expect";
}

// A field name is a token; a value holds no line break or other control byte but the tab.
bool isSendableField(const QByteArray& name, const QByteArray& value)
{
    static const QByteArray separators = "()<>@,;:\\\"/[]?={} \t";
    const bool nameOk = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return uchar(c) > 32 && uchar(c) < 127 && !separators.contains(c);
    });
    return nameOk && std::none_of(value.begin(), value.end(), [](char c) {
        return (uchar(c) < 32 && c != '\t') || uchar(c) == 127;
    });
}

QNetworkAccessManager::Operation operationOf(const QByteArray& verb)
{
    if (verb == "GET")
        return QNetworkAccessManager::GetOperation;
    if (verb == "POST")
        return QNetworkAccessManager::PostOperation;
    if (verb == "PUT")
        return QNetworkAccessManager::PutOperation;
    if (verb == "DELETE")
        return QNetworkAccessManager::DeleteOperation;
    if (verb == "HEAD")
        return QNetworkAccessManager::HeadOperation;
    return QNetworkAccessManager::CustomOperation;
}

} // namespace

BoundedHttpReply::BoundedHttpReply(const QNetworkRequest& request, const QByteArray& knownChallenge, QObject* parent)
    : BoundedHttpReply(request, "GET", QByteArray(), knownChallenge, parent)
{
}

BoundedHttpReply::BoundedHttpReply(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                                   QObject* parent)
    : BoundedHttpReply(request, verb, body, QByteArray(), parent)
{
}

BoundedHttpReply::BoundedHttpReply(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                                   const QByteArray& knownChallenge, QObject* parent)
    : QNetworkReply(parent), method(verb), payload(body), idle(new QTimer(this)), deadline(new QTimer(this))
{
    const QUrl address = request.url();
    if (!knownChallenge.isEmpty() && !address.userName().isEmpty()) {
        login.emplace(knownChallenge, address.userName(QUrl::FullyDecoded), address.password(QUrl::FullyDecoded));
        challenge = knownChallenge;
    }
    setRequest(request);
    setOperation(operationOf(verb));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this] { fail(OperationCanceledError, tr("Operation canceled")); });
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this] {
        fail(TimeoutError, tr("Error transferring %1 - no whole reply within %2 s")
                               .arg(transferError())
                               .arg(double(deadline->interval()) / 1000.0));
    });
    // Sent from the event loop: the caller connects to the signals first.
    QMetaObject::invokeMethod(this, [this, target = request.url()] { send(target); }, Qt::QueuedConnection);
}

BoundedHttpReply::~BoundedHttpReply()
{
    dropSocket();
}

void BoundedHttpReply::send(const QUrl& target)
{
    if (done)
        return;
    setUrl(target);
    dropSocket();
    reader = HttpReplyReader();
    headerTaken = false;
    discardBody = false;
    QSslSocket* tls = isHttps(target) ? new QSslSocket(this) : nullptr;
    socket = tls ? tls : new QTcpSocket(this);
    boundSocketBuffer();
    if (tls) {
        // The request's configuration (the default one unless a caller set
        // another) and its certificate checks, none of them ignored.
        tls->setSslConfiguration(request().sslConfiguration());
        connect(tls, &QSslSocket::encrypted, this, &BoundedHttpReply::writeRequest);
    } else {
        connect(socket, &QTcpSocket::connected, this, &BoundedHttpReply::writeRequest);
    }
    connect(socket, &QTcpSocket::readyRead, this, &BoundedHttpReply::pump);
    // A body going out is activity too: a slow upload is not a stall.
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (request().transferTimeout() > 0)
            idle->start(request().transferTimeout());
        // The reply's time begins once the request has gone out whole: a slow upload is not a slow reply.
        if (deadlineMs > 0 && !deadlineStarted && socket && socket->bytesToWrite() == 0) {
            deadlineStarted = true;
            deadline->start(deadlineMs);
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, &BoundedHttpReply::socketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError || !socket)
            return;
        // A refused certificate reads as the toolkit words it.
        const QString text = error == QAbstractSocket::SslHandshakeFailedError
                                 ? tr("SSL handshake failed: %1").arg(socket->errorString())
                                 : socket->errorString();
        fail(errorForSocket(error), text);
    });
    if (request().transferTimeout() > 0)
        idle->start(request().transferTimeout());
    if (tls)
        tls->connectToHostEncrypted(target.host(), quint16(portOf(target)));
    else
        socket->connectToHost(target.host(), quint16(portOf(target)));
}

void BoundedHttpReply::writeRequest()
{
    const QUrl target = url();
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = target.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (target.port() != -1)
        host += ':' + QByteArray::number(target.port());
    const std::optional<QByteArray> fields = requestFields(path);
    if (!fields) {
        fail(ProtocolFailure, tr("Error transferring %1 - a header of the request cannot be sent").arg(transferError()));
        return;
    }
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n" + *fields;
    if (!payload.isEmpty() || method == "POST" || method == "PUT")
        head += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
    socket->write(head + "\r\n" + payload);
}

std::optional<QByteArray> BoundedHttpReply::requestFields(const QByteArray& path)
{
    QByteArray fields;
    bool agent = false;
    bool accept = false;
    const bool answering = login && login->answerable();
    for (const QByteArray& name : request().rawHeaderList()) {
        const QByteArray lower = name.toLower();
        // What the first site was told goes to no other: only a body's type follows a redirect elsewhere.
        if (isOwnField(lower) || (answering && lower == "authorization") || (leftOrigin && lower != "content-type"))
            continue;
        const QByteArray value = request().rawHeader(name);
        if (!isSendableField(name, value))
            return std::nullopt;
        fields += name + ": " + value + "\r\n";
        agent = agent || lower == "user-agent";
        accept = accept || lower == "accept";
    }
    if (!agent)
        fields += "User-Agent: Mozilla/5.0\r\n";
    if (!accept)
        fields += "Accept: */*\r\n";
    if (answering)
        fields += "Authorization: " + login->authorization(method, path) + "\r\n";
    return fields;
}

void BoundedHttpReply::pump()
{
    const QPointer<BoundedHttpReply> alive(this);
    bool arrived = false;
    // Taken only while the reader holds less than its read buffer; the rest
    // stays with the socket (and past its buffer, with the peer).
    while (socket && !done && socket->bytesAvailable() > 0
           && (readBufferSize() <= 0 || body.size() < readBufferSize())
           && (reader.state() == HttpReplyReader::State::Header || reader.state() == HttpReplyReader::State::Body)) {
        const qint64 room = readBufferSize() > 0 ? readBufferSize() - body.size() : readPieceBytes;
        const QByteArray piece = socket->peek(std::min(readPieceBytes, room));
        const qsizetype before = body.size();
        const qsizetype taken = reader.read(piece.constData(), piece.size(), body);
        socket->skip(taken);
        if (taken > 0 && request().transferTimeout() > 0)
            idle->start(request().transferTimeout());
        if (reader.state() == HttpReplyReader::State::Malformed)
            break;
        if (!headerTaken && reader.state() != HttpReplyReader::State::Header) {
            takeHeader();
            if (!alive)
                return;
            if (!headerTaken || discardBody)
                body.truncate(before); // a redirect's, a login request's or a refusal's body
            if (done || !headerTaken)
                return; // finished, held, or sent again
        }
        if (discardBody)
            body.truncate(before);
        arrived = arrived || body.size() > before;
        if (taken == 0)
            break;
    }
    if (reader.state() == HttpReplyReader::State::Malformed) {
        failUnreadable();
        return;
    }
    if (arrived) {
        emit readyRead();
        if (!alive || done)
            return;
    }
    if (reader.state() == HttpReplyReader::State::Done)
        finish();
}

void BoundedHttpReply::takeHeader()
{
    if (reader.state() == HttpReplyReader::State::HeaderTooLong) {
        failHeaderTooLong();
        return;
    }
    headerTaken = true;
    const int status = reader.status();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reader.reason());
    if (isRedirect(status)) {
        headerTaken = !followRedirect();
        return;
    }
    if (status == 401 && answerLogin()) {
        headerTaken = false;
        return;
    }
    for (const auto& field : reader.fields())
        if (!hasRawHeader(field.first))
            setRawHeader(field.first, reader.field(field.first));
    emit metaDataChanged();
    if (status == 401) {
        // No data of a refused login: the toolkit keeps it back too.
        discardBody = true;
        fail(AuthenticationRequiredError, tr("Host requires authentication"));
        return;
    }
    if (status >= 400)
        setError(errorForStatus(status),
                 tr("Error transferring %1 - server replied: %2").arg(transferError(), QString::fromLatin1(reader.reason())));
}

bool BoundedHttpReply::followRedirect()
{
    const QByteArray location = reader.field("location");
    QUrl next = url().resolved(QUrl::fromEncoded(location));
    if (location.isEmpty() || !next.isValid()) {
        // As the toolkit answers a redirect that names no address.
        fail(ProtocolUnknownError, tr("Error transferring %1 - the redirect names no address").arg(transferError()));
        return false;
    }
    const bool elsewhere = !sameOrigin(next, url());
    if (elsewhere && !mayLeaveOrigin(next)) {
        // The caller may name where it was sent.
        setRawHeader("Location", location);
        fail(InsecureRedirectError, tr("Insecure redirect"));
        return false;
    }
    // The login of an address goes to that address only.
    if (next.userInfo().isEmpty() && !elsewhere)
        next.setUserInfo(url().userInfo());
    if (elsewhere) {
        leftOrigin = true;
        login.reset();
        challenge.clear();
    }
    if (++redirects > request().maximumRedirectsAllowed()) {
        fail(TooManyRedirectsError, tr("Too many redirects"));
        return false;
    }
    // As browsers and the toolkit do: a 303, or a POST moved by 301 or 302, goes on as a GET.
    const int status = reader.status();
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
        method = "GET";
        payload.clear();
        setOperation(QNetworkAccessManager::GetOperation);
    }
    QMetaObject::invokeMethod(this, [this, next] { send(next); }, Qt::QueuedConnection);
    dropSocket();
    return true;
}

bool BoundedHttpReply::mayLeaveOrigin(const QUrl& next) const
{
    // Web services (NoLessSafe): any web address but from https down to http. Any other policy: none.
    const bool noLessSafe = request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
                            == QNetworkRequest::NoLessSafeRedirectPolicy;
    return noLessSafe && isWebAddress(next) && (isHttps(next) || !isHttps(url()));
}

bool BoundedHttpReply::answerLogin()
{
    // Offered once a challenge: a refused login is not sent again.
    if (loginFresh || url().userName().isEmpty())
        return false;
    const QByteArray asked = reader.field("www-authenticate");
    HttpLoginAnswer answer(asked, url().userName(QUrl::FullyDecoded), url().password(QUrl::FullyDecoded));
    if (!answer.answerable()) {
        unansweredScheme = answer.scheme();
        return false;
    }
    login = answer;
    loginFresh = true;
    challenge = asked;
    const QUrl again = url();
    QMetaObject::invokeMethod(this, [this, again] { send(again); }, Qt::QueuedConnection);
    dropSocket();
    return true;
}

void BoundedHttpReply::socketDisconnected()
{
    if (done || !socket)
        return;
    // What the socket still holds is the end of the reply: taken whole.
    const QByteArray rest = socket->readAll();
    const qsizetype before = body.size();
    if (reader.state() == HttpReplyReader::State::Header || reader.state() == HttpReplyReader::State::Body)
        reader.read(rest.constData(), rest.size(), body);
    if (!headerTaken && reader.state() != HttpReplyReader::State::Header) {
        const QPointer<BoundedHttpReply> alive(this);
        takeHeader();
        if (!alive)
            return;
        if (!headerTaken || discardBody)
            body.truncate(before);
        if (done || !headerTaken)
            return;
    }
    if (discardBody)
        body.truncate(before);
    if (reader.state() == HttpReplyReader::State::Malformed) {
        failUnreadable();
        return;
    }
    reader.endOfStream();
    if (reader.state() != HttpReplyReader::State::Done) {
        fail(RemoteHostClosedError, tr("Connection closed"));
        return;
    }
    const QPointer<BoundedHttpReply> alive(this);
    if (body.size() > before)
        emit readyRead();
    if (alive && !done)
        finish();
}

void BoundedHttpReply::fail(NetworkError code, const QString& text)
{
    if (done)
        return;
    setError(code, text);
    errorEmitted = true;
    const QPointer<BoundedHttpReply> alive(this);
    emit errorOccurred(code);
    if (alive && !done)
        finish();
}

void BoundedHttpReply::finish()
{
    if (done)
        return;
    if (error() != NoError && !errorEmitted) {
        errorEmitted = true;
        const QPointer<BoundedHttpReply> alive(this);
        emit errorOccurred(error());
        if (!alive || done)
            return;
    }
    done = true;
    idle->stop();
    deadline->stop();
    dropSocket();
    setFinished(true);
    emit finished();
}

void BoundedHttpReply::abort()
{
    if (done)
        return;
    dropSocket();
    fail(OperationCanceledError, tr("Operation canceled"));
}

void BoundedHttpReply::dropSocket()
{
    if (!socket)
        return;
    QTcpSocket* old = socket;
    socket = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

qint64 BoundedHttpReply::bytesAvailable() const
{
    return body.size() + QNetworkReply::bytesAvailable();
}

void BoundedHttpReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    boundSocketBuffer();
}

void BoundedHttpReply::boundSocketBuffer()
{
    // Never unlimited: a flood past the reader would fill the socket's buffer.
    if (socket)
        socket->setReadBufferSize(readBufferSize() > 0 ? readBufferSize() : readPieceBytes);
}

void BoundedHttpReply::setDeadline(int milliseconds)
{
    deadlineMs = milliseconds;
}

void BoundedHttpReply::failHeaderTooLong()
{
    fail(ProtocolFailure, tr("Error transferring %1 - the reply's header is longer than %2 KiB")
                              .arg(transferError())
                              .arg(HttpReplyReader::maxHeaderBytes / 1024));
}

void BoundedHttpReply::failUnreadable()
{
    fail(ProtocolFailure, tr("Error transferring %1 - the reply cannot be read").arg(transferError()));
}

qsizetype BoundedHttpReply::heldHeaderBytes() const
{
    return reader.heldHeaderBytes();
}

qint64 BoundedHttpReply::readData(char* data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, body.size());
    if (n == 0)
        return done ? -1 : 0;
    std::copy_n(body.constData(), n, data);
    body.remove(0, n);
    // Room again: what waits in the socket is taken from the event loop.
    if (socket && socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &BoundedHttpReply::pump, Qt::QueuedConnection);
    return n;
}

QString BoundedHttpReply::transferError() const
{
    return url().toString(QUrl::RemoveUserInfo);
}
