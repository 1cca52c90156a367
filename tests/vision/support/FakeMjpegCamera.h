#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

class FakeCameraServer;

// A network camera on 127.0.0.1 (a free port), served from a thread of its
// own so that tests may block their thread. Each path follows a script:
//  - a stream: "multipart/x-mixed-replace" of JPEG parts (numberedJpeg, the
//    frame number counting on across the path's connections), with or
//    without "content-length" or with a given "content-length" text, with
//    the boundary parameter with or without leading "--", written whole or
//    byte by byte (the body in small pieces), closed after n parts or never;
//  - a snapshot: one JPEG per GET, or a status (404) with no body;
//  - a stall: the headers of a stream, then nothing;
//  - a header that never ends: the status line, then header bytes without
//    end (one line that never ends, or lines that never stop), the next
//    piece written once the client has read the last (a drip, never a
//    flood, however slowly the client's threads get a core), one line
//    written as fast as the client's system takes it (a flood), or one line
//    of a byte every 20 ms (a slow drip, far from any header limit);
// A stream's first part may have such a header too, or be a flood: a part
// with no length and no end, written as fast as the client takes it.
// Whether the client stopped taking a flood is seen from its connection's
// receive window (closed once the client reads no more).
// A stream may also go silent after n parts, its connection kept open (a
// camera whose cable was pulled). The whole camera may hang up (its port
// closed, every connection cut) and come back on the same port.
// With a login set, every path asks for it (Basic authentication, or Digest
// with qop "auth" and MD5, its answer checked as a camera checks it, or
// NTLM, whose answers are only recorded and then taken, so that the path's
// script answers every request that brings one): a request without that
// login is answered 401 with that scheme's challenge.
// Every request's arrival and every reply's time are recorded per path
// (steady milliseconds, nowMs), and so is each connection the client closed.
// With Tls the camera speaks https with a self-signed certificate made by
// openssl for 127.0.0.1 (certificate()), which clients refuse unless told to
// trust it; the scripts are the same.
class FakeMjpegCamera
{
public:
    enum class Transport { Plain, Tls };
    enum class EndlessHeader { None, OneLine, ManyLines, FloodedLine, DrippedLine };
    enum class LoginScheme { Basic, Digest, Ntlm };
    struct Stream {
        QSize size{160, 120};
        bool contentLength = true;
        QByteArray contentLengthText;   // sent as the parts' length when not empty
        bool boundaryWithDashes = false; // parameter "--frame" in place of "frame"
        int closeAfterParts = 0;         // 0: the stream never ends
        int silentAfterParts = 0;        // 0: never silent; else no part after these, the connection open
        bool byteByByte = false;
        int frameIntervalMs = 30;
        qint64 partBytes = 0; // parts of that many filler bytes in place of JPEGs
        QByteArray picture;   // a JPEG every part carries in place of the numbered ones
        EndlessHeader partHeader = EndlessHeader::None; // the first part's header never ends
        bool floodPart = false; // the first part never ends: filler as fast as the client takes it
    };
    struct Snapshot {
        QSize size{160, 120};
        int status = 200;
    };

    explicit FakeMjpegCamera(Transport transport = Transport::Plain);
    ~FakeMjpegCamera();
    FakeMjpegCamera(const FakeMjpegCamera&) = delete;
    FakeMjpegCamera& operator=(const FakeMjpegCamera&) = delete;

    quint16 port() const { return listeningPort; }
    // "http://127.0.0.1:<port>" ("https://" with Tls) followed by the path.
    QString url(const QByteArray& path) const;
    // The Tls camera's certificate; null for Plain or when openssl could not make it.
    QSslCertificate certificate() const { return serverCertificate; }

    void setStream(const QByteArray& path, const Stream& stream);
    void setSnapshot(const QByteArray& path, const Snapshot& snapshot);
    void setStall(const QByteArray& path);
    // The reply's own header (status line and fields) never ends.
    void setEndlessHeader(const QByteArray& path, EndlessHeader form);
    // "user:password" that every request must carry; empty: none asked.
    void setLogin(const QByteArray& userAndPassword, LoginScheme scheme = LoginScheme::Basic);
    // Closes the port and cuts every connection; comeBack listens on the same port again.
    void hangUp();
    bool comeBack();

    QList<qint64> requestTimes(const QByteArray& path) const;
    QList<qint64> replyTimes(const QByteArray& path) const;
    int requestCount(const QByteArray& path) const { return int(requestTimes(path).size()); }
    // Connections of the path that the client closed while the camera streamed.
    int clientCloses(const QByteArray& path) const;
    int partsSent(const QByteArray& path) const;
    // The bytes of endless headers written on the path's connections.
    qint64 endlessBytesSent(const QByteArray& path) const;
    // The bytes of the path's flood connections that the system took.
    qint64 floodBytesSent(const QByteArray& path) const;
    // The client of the path's latest flood stopped reading: its receive window is closed.
    bool floodWindowClosed(const QByteArray& path) const;
    // Whether this system shows a connection's receive window (floodWindowClosed can turn true).
    static bool seesReceiveWindows();
    // The login ("user:password", empty when none) of each request of the path;
    // a Digest answer that does not check out is "user:?", an NTLM message "ntlm".
    QList<QByteArray> logins(const QByteArray& path) const;
    // Requests of the path answered 401 for a missing or wrong login.
    int refusals(const QByteArray& path) const;

    static qint64 nowMs();

    // Shared with the server thread, under the mutex.
    struct Script {
        enum class Kind { Stream, Snapshot, Stall, EndlessHeader } kind = Kind::Stall;
        Stream stream;
        Snapshot snapshot;
        EndlessHeader endless = EndlessHeader::None;
    };
    struct Record {
        QList<qint64> requests;
        QList<qint64> replies;
        QList<QByteArray> logins;
        int refusals = 0;
        int clientCloses = 0;
        int parts = 0;
        int nextNumber = 0;
        qint64 endlessBytes = 0;
        qint64 floodBytes = 0;
        bool floodWindowClosed = false;
    };
    struct State {
        mutable QMutex mutex;
        QMap<QByteArray, Script> scripts;
        QMap<QByteArray, Record> records;
        QByteArray login;
        LoginScheme loginScheme = LoginScheme::Basic;
    };

private:
    Transport transport;
    QTemporaryDir certificateFolder;
    QSslCertificate serverCertificate;
    std::shared_ptr<State> state;
    QThread thread;
    FakeCameraServer* server = nullptr;
    quint16 listeningPort = 0;
};
