#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Reads one HTTP/1.1 reply as its bytes arrive, in any chunks: the status
// line and header fields, then the body by its framing ("chunked", a
// "content-length" or up to the end of the connection). The whole header,
// informational (1xx) replies before it included, is held to maxHeaderBytes:
// past it the reader takes no more bytes (HeaderTooLong), so a peer that sends
// its header without end holds a few kilobytes, not what it sent. Each byte
// is looked at once. A chunk size line or trailer past its limit, or a status
// line that is not HTTP's, ends the reply as Malformed.
class HttpReplyReader
{
public:
    // What common servers allow (and send at most): their own limits lie between 8 and 64 KiB.
    static constexpr qsizetype maxHeaderBytes = 64 * 1024;
    static constexpr qsizetype maxChunkLineBytes = 1024;
    enum class State { Header, Body, Done, HeaderTooLong, Malformed };

    // A reply to a request that has no body in its answer (HEAD).
    void expectNoBody() { noBody = true; }
    // Takes what it can of data: body bytes are appended to body. Returns the
    // bytes taken; fewer than given once the reply is done or refused.
    qsizetype read(const char* data, qsizetype size, QByteArray& body);
    // The connection ended: a body that runs to the end is done, anything
    // else was cut short (Malformed).
    void endOfStream();

    State state() const { return current; }
    int status() const { return statusCode; }
    const QByteArray& reason() const { return reasonPhrase; }
    // The fields in arrival order, names as sent.
    const QList<QPair<QByteArray, QByteArray>>& fields() const { return headerFields; }
    // The values of every field of that name (any case), joined by ", ".
    QByteArray field(const QByteArray& name) const;
    // Header bytes held while the header is read (none once it is done).
    qsizetype heldHeaderBytes() const { return headerTaken + header.size(); }

private:
    enum class Framing { ToEnd, Length, Chunked };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    // Takes body bytes up to the remaining count.
    qsizetype takeCounted(const char* data, qsizetype size, QByteArray& body);
    qsizetype readHeader(const char* data, qsizetype size);
    bool finishHeader();
    qsizetype readChunked(const char* data, qsizetype size, QByteArray& body);
    bool takeChunkSize();

    State current = State::Header;
    bool noBody = false;
    QByteArray header;
    qsizetype headerTaken = 0; // header bytes of earlier informational replies
    qsizetype lineLength = 0;  // bytes of the current header line but its CR
    int statusCode = 0;
    QByteArray reasonPhrase;
    QList<QPair<QByteArray, QByteArray>> headerFields;
    Framing framing = Framing::ToEnd;
    qint64 remaining = 0; // of the body by length, or of the current chunk
    Chunk chunk = Chunk::Size;
    QByteArray chunkLine;
    qsizetype trailerBytes = 0;
};
