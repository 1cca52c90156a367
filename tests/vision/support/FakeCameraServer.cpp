#include "FakeCameraServer.h"

#include "NumberedFrames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QHostAddress>
#include <QMutexLocker>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <limits>
#include <optional>

namespace {
constexpr int bodyPieceBytes = 512;
// An endless header comes a segment's worth a tick at most, once the client
// has read the last; a flood keeps a backlog waiting to be written.
constexpr int endlessPieceBytes = 1460;
constexpr qint64 endlessBacklogBytes = 64 * 1024;
constexpr int floodPieceBytes = 16 * 1024;
const QByteArray boundaryName = "frame";

QByteArray statusLine(int status)
{
    const QByteArray reason = status == 404 ? " Not Found" : status == 401 ? " Unauthorized" : " Status";
    return "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\n";
}

const QByteArray digestRealm = "camera";
const QByteArray digestNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

QByteArray md5Hex(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The login of a Digest answer: "user:password" when its response is the one
// that login gives for this request (RFC 7616, MD5, qop "auth"), else "user:?".
QByteArray digestLogin(const QByteArray& answer, const QByteArray& method, const QByteArray& expected)
{
    QMap<QByteArray, QByteArray> params;
    static const QRegularExpression param(R"RE((\w+)\s*=\s*(?:"([^"]*)"|([^,\s]*)))RE");
    for (auto match = param.globalMatch(QString::fromLatin1(answer)); match.hasNext();) {
        const auto m = match.next();
        params.insert(m.captured(1).toLatin1().toLower(), (m.captured(2) + m.captured(3)).toLatin1());
    }
    const QByteArray user = params.value("username");
    const QByteArray password = expected.mid(expected.indexOf(':') + 1);
    const QByteArray ha1 = md5Hex(user + ':' + digestRealm + ':' + password);
    const QByteArray ha2 = md5Hex(method + ':' + params.value("uri"));
    const QByteArray response = md5Hex(ha1 + ':' + digestNonce + ':' + params.value("nc") + ':' +
                                       params.value("cnonce") + ":auth:" + ha2);
    const bool right = expected.startsWith(user + ':') && params.value("realm") == digestRealm &&
                       params.value("nonce") == digestNonce && params.value("qop") == "auth" &&
                       params.value("response") == response;
    return right ? expected : user + ":?";
}

// The login of the request's "Authorization" header (Basic: "user:password");
// empty without one.
QByteArray offeredLogin(const QByteArray& request, const QByteArray& expected)
{
    const QByteArray method = request.left(request.indexOf(' '));
    for (const QByteArray& line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "authorization")
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        const QList<QByteArray> words = value.simplified().split(' ');
        if (words.size() == 2 && words[0].toLower() == "basic")
            return QByteArray::fromBase64(words[1]);
        if (words[0].toLower() == "digest")
            return digestLogin(value.mid(6), method, expected);
        if (words[0].toLower() == "ntlm")
            return "ntlm";
    }
    return {};
}

// The connection's TCP state as the system reports it, when it reports the
// peer's receive window (older systems stop short of it).
std::optional<tcp_info> tcpState(int descriptor)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
        return std::nullopt;
    return info;
}

// What waits in this end's buffers: over TLS the written bytes are handed
// on encrypted at once, and wait as such.
qint64 unsentBytes(const QTcpSocket* socket)
{
    const auto* tls = qobject_cast<const QSslSocket*>(socket);
    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

QByteArray loopbackEnd(quint16 port)
{
    return "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
}

// Whether the client has read everything written on the connection: nothing
// waits in this end's buffers or in the client end's receive queue (its line
// in /proc/net/tcp; both ends are loopback). Empty when that cannot be seen.
std::optional<bool> clientReadAll(const QTcpSocket* socket)
{
    if (unsentBytes(socket) > 0)
        return false;
    int unsent = 0;
    if (ioctl(int(socket->socketDescriptor()), SIOCOUTQ, &unsent) != 0)
        return std::nullopt;
    if (unsent > 0)
        return false;
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray client = loopbackEnd(socket->peerPort());
    const QByteArray server = loopbackEnd(socket->localPort());
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || fields[1] != client || fields[2] != server)
            continue;
        bool ok = false;
        const qint64 unread = fields[4].split(':').value(1).toLongLong(&ok, 16);
        return ok ? std::optional<bool>(unread == 0) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

bool FakeCameraServer::seesReceiveWindows()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool sees = probe >= 0 && tcpState(probe).has_value();
    if (probe >= 0)
        ::close(probe);
    return sees;
}

FakeCameraServer::FakeCameraServer(std::shared_ptr<FakeMjpegCamera::State> state_, const QSslConfiguration& tls_)
    : state(std::move(state_)), tls(tls_)
{
}

quint16 FakeCameraServer::listen()
{
    if (!tls.localCertificate().isNull()) {
        auto* secure = new QSslServer(this);
        secure->setSslConfiguration(tls);
        // A handshake waits for the client however long a loaded machine keeps it.
        secure->setHandshakeTimeout(std::numeric_limits<int>::max());
        server = secure;
    } else {
        server = new QTcpServer(this);
    }
    // Over TLS a connection is pending once its handshake succeeded.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &FakeCameraServer::accept);
    return server->listen(QHostAddress::LocalHost, 0) ? server->serverPort() : 0;
}

void FakeCameraServer::hangUp()
{
    server->close();
    for (QTcpSocket* socket : server->findChildren<QTcpSocket*>())
        socket->abort();
}

bool FakeCameraServer::comeBack(quint16 port)
{
    return server->listen(QHostAddress::LocalHost, port);
}

void FakeCameraServer::accept()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { requests.remove(socket); });
    }
}

void FakeCameraServer::readRequest(QTcpSocket* socket)
{
    QByteArray& pending = requests[socket];
    pending += socket->readAll();
    if (!pending.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = pending.left(pending.indexOf("\r\n")).split(' ');
    const QByteArray head = pending.left(pending.indexOf("\r\n\r\n"));
    requests.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray path = words.value(1).split('?').first();
    FakeMjpegCamera::Script script;
    {
        QMutexLocker lock(&state->mutex);
        FakeMjpegCamera::Record& record = state->records[path];
        const QByteArray login = offeredLogin(head, state->login);
        record.requests.append(FakeMjpegCamera::nowMs());
        record.logins.append(login);
        const bool ntlmMessage = state->loginScheme == FakeMjpegCamera::LoginScheme::Ntlm && login == "ntlm";
        if (!state->login.isEmpty() && login != state->login && !ntlmMessage) {
            ++record.refusals;
            lock.unlock();
            answerLoginRequired(socket, path);
            return;
        }
        if (!state->scripts.contains(path)) {
            lock.unlock();
            answerStatus(socket, path, 404);
            return;
        }
        script = state->scripts.value(path);
    }
    switch (script.kind) {
    case FakeMjpegCamera::Script::Kind::Snapshot: answerSnapshot(socket, path, script.snapshot); break;
    case FakeMjpegCamera::Script::Kind::Stall:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n\r\n");
        break;
    case FakeMjpegCamera::Script::Kind::Stream: startStream(socket, path, script.stream); break;
    case FakeMjpegCamera::Script::Kind::EndlessHeader:
        noteReply(path);
        countClientCloses(socket, path, nullptr);
        writeEndlessHeader(socket, path, "HTTP/1.1 200 OK\r\n", script.endless);
        break;
    }
}

void FakeCameraServer::noteReply(const QByteArray& path)
{
    QMutexLocker lock(&state->mutex);
    state->records[path].replies.append(FakeMjpegCamera::nowMs());
}

int FakeCameraServer::takeNumber(const QByteArray& path)
{
    QMutexLocker lock(&state->mutex);
    return state->records[path].nextNumber++;
}

void FakeCameraServer::answerStatus(QTcpSocket* socket, const QByteArray& path, int status)
{
    socket->write(statusLine(status) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
    noteReply(path);
    socket->disconnectFromHost();
}

void FakeCameraServer::answerLoginRequired(QTcpSocket* socket, const QByteArray& path)
{
    QByteArray challenge = "Basic realm=\"" + digestRealm + "\"";
    {
        QMutexLocker lock(&state->mutex);
        if (state->loginScheme == FakeMjpegCamera::LoginScheme::Ntlm)
            challenge = "NTLM";
        else if (state->loginScheme == FakeMjpegCamera::LoginScheme::Digest)
            challenge = "Digest realm=\"" + digestRealm + "\", qop=\"auth\", nonce=\"" + digestNonce +
                        "\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", algorithm=MD5";
    }
    socket->write(statusLine(401) + "WWW-Authenticate: " + challenge + "\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
    noteReply(path);
    socket->disconnectFromHost();
}

void FakeCameraServer::answerSnapshot(QTcpSocket* socket, const QByteArray& path,
                                      const FakeMjpegCamera::Snapshot& snapshot)
{
    if (snapshot.status != 200) {
        answerStatus(socket, path, snapshot.status);
        return;
    }
    const QByteArray body = numberedJpeg(takeNumber(path), snapshot.size);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    noteReply(path);
    socket->disconnectFromHost();
}

void FakeCameraServer::startStream(QTcpSocket* socket, const QByteArray& path, const FakeMjpegCamera::Stream& stream)
{
    const QByteArray parameter = stream.boundaryWithDashes ? "--" + boundaryName : boundaryName;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=" + parameter +
                  "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
    noteReply(path);
    auto streaming = std::make_shared<Streaming>(Streaming{stream, path, {}, 0, false});
    countClientCloses(socket, path, streaming);
    if (stream.partHeader != FakeMjpegCamera::EndlessHeader::None) {
        writeEndlessHeader(socket, path, "--" + boundaryName + "\r\nContent-Type: image/jpeg\r\n", stream.partHeader);
        return;
    }
    if (stream.floodPart) {
        socket->write("--" + boundaryName + "\r\nContent-Type: image/jpeg\r\n\r\n");
        writeFlood(socket, path, 'x', &FakeMjpegCamera::Record::floodBytes);
        return;
    }
    auto* partTimer = new QTimer(socket);
    connect(partTimer, &QTimer::timeout, socket, [this, streaming] { queuePart(*streaming); });
    auto* writeTimer = new QTimer(socket);
    connect(writeTimer, &QTimer::timeout, socket, [this, socket, streaming] { writePieces(socket, *streaming); });
    queuePart(*streaming);
    writePieces(socket, *streaming);
    partTimer->start(std::max(stream.frameIntervalMs, 1));
    writeTimer->start(1);
}

void FakeCameraServer::queuePart(Streaming& streaming)
{
    if (streaming.closing || !streaming.pieces.empty())
        return; // the writer is behind: this frame is skipped
    const FakeMjpegCamera::Stream& stream = streaming.stream;
    if (stream.silentAfterParts > 0 && streaming.partsWritten >= stream.silentAfterParts)
        return;
    const QByteArray body = stream.partBytes > 0         ? QByteArray(stream.partBytes, 'x')
                            : !stream.picture.isEmpty() ? stream.picture
                                                        : numberedJpeg(takeNumber(streaming.path), stream.size);
    QByteArray head = "--" + boundaryName + "\r\nContent-Type: image/jpeg\r\n";
    if (!stream.contentLengthText.isEmpty())
        head += "Content-Length: " + stream.contentLengthText + "\r\n";
    else if (stream.contentLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "\r\n";
    const QByteArray tail = "\r\n";
    if (!stream.byteByByte) {
        streaming.pieces.push_back(head + body + tail);
    } else {
        for (char c : head)
            streaming.pieces.push_back(QByteArray(1, c));
        for (qsizetype at = 0; at < body.size(); at += bodyPieceBytes)
            streaming.pieces.push_back(body.mid(at, bodyPieceBytes));
        for (char c : tail)
            streaming.pieces.push_back(QByteArray(1, c));
    }
    streaming.pieces.push_back({});
}

void FakeCameraServer::writePieces(QTcpSocket* socket, Streaming& streaming)
{
    while (!streaming.pieces.empty() && !streaming.closing) {
        const QByteArray piece = streaming.pieces.front();
        streaming.pieces.pop_front();
        if (piece.isEmpty()) {
            partWritten(socket, streaming);
            continue;
        }
        socket->write(piece);
        socket->flush();
        if (streaming.stream.byteByByte)
            return; // one piece a tick
    }
}

void FakeCameraServer::partWritten(QTcpSocket* socket, Streaming& streaming)
{
    {
        QMutexLocker lock(&state->mutex);
        ++state->records[streaming.path].parts;
    }
    ++streaming.partsWritten;
    if (streaming.stream.closeAfterParts > 0 && streaming.partsWritten >= streaming.stream.closeAfterParts) {
        streaming.closing = true;
        socket->disconnectFromHost();
    }
}

void FakeCameraServer::countClientCloses(QTcpSocket* socket, const QByteArray& path,
                                         const std::shared_ptr<Streaming>& streaming)
{
    connect(socket, &QTcpSocket::disconnected, this, [this, path, streaming] {
        if (streaming && streaming->closing)
            return;
        QMutexLocker lock(&state->mutex);
        ++state->records[path].clientCloses;
    });
}

void FakeCameraServer::writeEndlessHeader(QTcpSocket* socket, const QByteArray& path, const QByteArray& opening,
                                          FakeMjpegCamera::EndlessHeader form)
{
    if (form == FakeMjpegCamera::EndlessHeader::FloodedLine) {
        socket->write(opening + "X-Padding: ");
        writeFlood(socket, path, 'a', &FakeMjpegCamera::Record::endlessBytes);
        return;
    }
    const bool oneLine =
        form == FakeMjpegCamera::EndlessHeader::OneLine || form == FakeMjpegCamera::EndlessHeader::DrippedLine;
    const bool slow = form == FakeMjpegCamera::EndlessHeader::DrippedLine;
    QByteArray piece;
    if (oneLine) {
        piece = QByteArray(slow ? 1 : endlessPieceBytes, 'a');
    } else {
        const QByteArray line = "X-Padding: " + QByteArray(24, 'a') + "\r\n";
        while (piece.size() + line.size() <= endlessPieceBytes)
            piece += line;
    }
    socket->write(opening + (oneLine ? "X-Padding: " : ""));
    auto* ticker = new QTimer(socket);
    connect(ticker, &QTimer::timeout, socket, [this, socket, path, piece] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Ahead of the client, the header would come faster than it is read.
        const std::optional<bool> taken = clientReadAll(socket);
        if (taken ? !*taken : unsentBytes(socket) > endlessBacklogBytes)
            return;
        socket->write(piece);
        QMutexLocker lock(&state->mutex);
        state->records[path].endlessBytes += piece.size();
    });
    ticker->start(slow ? 20 : 1);
}

void FakeCameraServer::writeFlood(QTcpSocket* socket, const QByteArray& path, char fill,
                                  qint64 FakeMjpegCamera::Record::*sent)
{
    const QByteArray filler(floodPieceBytes, fill);
    const auto topUp = [socket, filler] {
        while (socket->state() == QAbstractSocket::ConnectedState && unsentBytes(socket) < endlessBacklogBytes)
            socket->write(filler);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, path, sent, topUp](qint64 written) {
        {
            QMutexLocker lock(&state->mutex);
            state->records[path].*sent += written;
        }
        topUp();
    });
    auto* watch = new QTimer(socket);
    connect(watch, &QTimer::timeout, socket, [this, socket, path, topUp] {
        const std::optional<tcp_info> info = tcpState(int(socket->socketDescriptor()));
        {
            QMutexLocker lock(&state->mutex);
            state->records[path].floodWindowClosed = info && info->tcpi_snd_wnd == 0;
        }
        topUp();
    });
    topUp();
    watch->start(1);
}
