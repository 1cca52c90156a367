#include "base/HttpReplyReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Read {
    HttpReplyReader::State state;
    int status;
    QByteArray body;
    qsizetype taken;
    qsizetype mostHeaderHeld;
};

// The reply read in pieces of one size, then the end of the connection when asked.
Read readInPieces(const QByteArray& reply, qsizetype piece, bool end)
{
    HttpReplyReader reader;
    Read read{HttpReplyReader::State::Header, 0, {}, 0, 0};
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        const qsizetype size = std::min(piece, reply.size() - at);
        const qsizetype taken = reader.read(reply.constData() + at, size, read.body);
        read.taken += taken;
        read.mostHeaderHeld = std::max(read.mostHeaderHeld, reader.heldHeaderBytes());
        if (taken < size)
            break;
    }
    if (end)
        reader.endOfStream();
    read.state = reader.state();
    read.status = reader.status();
    return read;
}

QByteArray field(qsizetype valueBytes)
{
    return "X-Padding: " + QByteArray(valueBytes, 'a') + "\r\n";
}

} // namespace

// Every framing and line form, read in pieces of every size: the same status,
// body and end, however the bytes arrive.
TEST(HttpReplyReader, EveryFramingGivesItsBodyInPiecesOfEverySize)
{
    using State = HttpReplyReader::State;
    const struct {
        const char* name;
        QByteArray reply;
        bool end; // the connection closes after the bytes
        State state;
        int status;
        QByteArray body;
    } cases[] = {
        {"stated length, bytes after it left", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false,
         State::Done, 200, "hello"},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=x\r\nhello\r\n6\r\n world\r\n0\r\nX-T: 1\r\n\r\nafter",
         false, State::Done, 200, "hello world"},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\nabc", true, State::Done,
         200, "abc"},
        {"an informational reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         false, State::Done, 200, "ok"},
        {"line feeds alone, a folded field", "HTTP/1.1 200 OK\nX-A: one\n two\nContent-Length: 1\n\nz", false,
         State::Done, 200, "z"},
        {"line breaks before the status line", "\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false,
         State::Done, 404, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, 204, ""},
        {"not HTTP", "HTXP/1.1 200 OK\r\n\r\n", false, State::Malformed, 0, ""},
        {"no status code", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Malformed, 0, ""},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, State::Malformed, 200,
         "abc"},
        {"cut short in its header", "HTTP/1.1 200 OK\r\nContent-", true, State::Malformed, 0, ""},
        {"a chunk size that is not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         State::Malformed, 200, ""},
        {"a chunk size past 15 digits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n",
         false, State::Malformed, 200, ""},
        {"a chunk without its line break", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", false,
         State::Malformed, 200, "a"},
    };
    for (const auto& c : cases) {
        for (qsizetype piece = 1; piece <= c.reply.size(); ++piece) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Read read = readInPieces(c.reply, piece, c.end);
            ASSERT_EQ(read.state, c.state);
            EXPECT_EQ(read.status, c.status);
            EXPECT_EQ(read.body, c.body);
        }
    }
}

TEST(HttpReplyReader, FieldsKeepTheirOrderAndJoinUnderOneName)
{
    HttpReplyReader reader;
    QByteArray body;
    const QByteArray reply = "HTTP/1.1 200 Fine\r\nContent-Type: image/jpeg\r\nX-A: 1\r\nx-a: 2\r\n\r\n";
    reader.read(reply.constData(), reply.size(), body);
    EXPECT_EQ(reader.reason(), "Fine");
    EXPECT_EQ(reader.field("content-type"), "image/jpeg");
    EXPECT_EQ(reader.field("X-A"), "1, 2");
    ASSERT_EQ(reader.fields().size(), 3);
    EXPECT_EQ(reader.fields()[1].first, "X-A");
}

// A header past the limit, in one line or many, an informational reply's
// header counted in: the reader stops taking bytes there and holds no more
// than the limit, whatever the pieces; one of the limit exactly is read.
TEST(HttpReplyReader, AHeaderPastItsLimitIsHeldAtTheLimit)
{
    using State = HttpReplyReader::State;
    constexpr qsizetype limit = HttpReplyReader::maxHeaderBytes;
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    QByteArray exact = status;
    exact += field(limit - status.size() - 11 - 2 - 2); // "X-Padding: ", its CR LF, the empty line
    exact += "\r\n";
    ASSERT_EQ(exact.size(), limit);
    QByteArray manyLines = status;
    while (manyLines.size() < 3 * limit)
        manyLines += field(40);
    const struct {
        const char* name;
        QByteArray reply;
        State state;
    } cases[] = {
        {"one line", status + "X-Padding: " + QByteArray(4 * limit, 'a'), State::HeaderTooLong},
        {"many lines", manyLines, State::HeaderTooLong},
        {"after an informational reply", "HTTP/1.1 100 Continue\r\n" + field(limit / 2) + "\r\n" + status +
                                             field(limit / 2) + "\r\n",
         State::HeaderTooLong},
        {"the limit exactly", exact + "body", State::Body},
    };
    for (const auto& c : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(1460), c.reply.size()}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Read read = readInPieces(c.reply, piece, false);
            EXPECT_EQ(read.state, c.state);
            EXPECT_LE(read.mostHeaderHeld, limit);
            if (c.state == State::HeaderTooLong)
                EXPECT_LE(read.taken, limit);
            else
                EXPECT_EQ(read.body, "body");
        }
    }
}
