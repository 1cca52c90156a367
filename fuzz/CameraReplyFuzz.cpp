#include "FuzzTarget.h"

#include "base/HttpLoginAnswer.h"
#include "base/HttpReplyReader.h"

#include <algorithm>
#include <cstdlib>

// A network camera's reply to a GET as the capture thread reads it on plain
// HTTP: the input's first byte gives the size of the pieces the reply
// arrives in (1 to 256), then the reply, then the end of the connection. The
// header held never passes the reader's limit and the body is never longer
// than what arrived (a fault aborts: a finding). A login challenge in the
// header is answered as the reply answers it, with a login of the address.
// Needs the camera library (it links CorvaneVision; the app tests feed its
// seeds and kept inputs).
namespace {

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const qsizetype piece = 1 + static_cast<unsigned char>(input.front());
    const QByteArray reply = input.mid(1);
    HttpReplyReader reader;
    QByteArray body;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        const qsizetype size = std::min(piece, reply.size() - at);
        const qsizetype taken = reader.read(reply.constData() + at, size, body);
        if (reader.heldHeaderBytes() > HttpReplyReader::maxHeaderBytes || taken > size || body.size() > reply.size())
            std::abort();
        if (taken < size)
            break;
    }
    reader.endOfStream();
    const QByteArray challenges = reader.field("www-authenticate");
    if (!challenges.isEmpty()) {
        HttpLoginAnswer answer(challenges, QStringLiteral("viewer"), QStringLiteral("s3cret"));
        const QByteArray value = answer.authorization("GET", "/video?x=1");
        // The answer goes into a request line by line: never a line break of the camera's.
        if (value.contains('\r') || value.contains('\n'))
            std::abort();
    }
}

QList<QByteArray> seeds()
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 4\r\n\r\njpeg";
    const struct {
        char piece;
        QByteArray reply;
    } cases[] = {
        {char(255), ok},
        {char(0), ok},
        {char(6), "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=y\r\njp\r\n2\r\neg\r\n0\r\nT: 1\r\n\r\n"},
        {char(30), "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\nContent-Type: multipart/x-mixed-replace; "
                   "boundary=f\n\n--f\r\n"},
        {char(255), "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"cam\", qop=\"auth,auth-int\", "
                    "nonce=\"dcd98b\", opaque=\"5ccc\", algorithm=MD5-sess\r\nContent-Length: 0\r\n\r\n"},
        {char(255), "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Negotiate, Basic realm=\"a\\\"b\"\r\n"
                    "WWW-Authenticate: NTLM\r\n\r\n"},
        {char(3), "HTTP/1.1 302 Found\r\nLocation: /snap.jpg\r\nContent-Length: 0\r\n\r\n"},
    };
    QList<QByteArray> inputs;
    for (const auto& c : cases)
        inputs << QByteArray(1, c.piece) + c.reply;
    return inputs;
}

} // namespace

CORVANE_FUZZ_TARGET(CameraReply, feed, seeds)
