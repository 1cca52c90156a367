#include "workers/MultipartReader.h"

#include "MultipartParts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QList<QByteArray> partsOf(const QByteArray& stream, const QByteArray& boundary, const QList<qsizetype>& cuts)
{
    MultipartReader reader;
    reader.reset(boundary);
    QList<QByteArray> parts;
    QByteArray buffer;
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        buffer += stream.mid(at, cut - at);
        at = cut;
        reader.read(buffer, [&](const QByteArray& part) {
            parts.append(part);
            return true;
        });
    }
    buffer += stream.mid(at);
    reader.read(buffer, [&](const QByteArray& part) {
        parts.append(part);
        return true;
    });
    return parts;
}

QByteArray multipartPart(const QByteArray& body, const QByteArray& length, const QByteArray& lineBreak = "\r\n")
{
    return mjpegPart("cam", body, length, lineBreak);
}

} // namespace

// Every split of the stream into two chunks, and one byte at a time: the
// parts come out whole wherever the chunks end (inside a boundary, a header,
// a line break or a body).
TEST(MultipartReader, PartsComeOutWholeWhereverTheChunksEnd)
{
    struct Case {
        const char* name;
        QByteArray boundary;
        QByteArray stream;
        QList<QByteArray> parts;
    };
    const QByteArray a = "first\r\nbody";
    const QByteArray b = "second";
    const Case cases[] = {
        {"sized", "cam", multipartPart(a, "11") + multipartPart(b, "6") + "--cam", {a, b}},
        {"sized, trailing bytes skipped", "cam", multipartPart(a, "11") + "junk" + multipartPart(b, "6") + "--cam", {a, b}},
        {"unsized", "cam", multipartPart(a, {}) + multipartPart(b, {}) + "--cam", {a, b}},
        {"boundary given with dashes", "--cam", multipartPart(a, {}) + multipartPart(b, "6") + "--cam", {a, b}},
        {"line feeds only", "cam", multipartPart(a, {}, "\n") + multipartPart(b, "6", "\n") + "--cam", {a, b}},
        {"content-length -5 reads to the boundary", "cam", multipartPart(a, "-5") + multipartPart(b, "-5") + "--cam", {a, b}},
        {"content-length abc reads to the boundary", "cam", multipartPart(a, "abc") + multipartPart(b, " 6x") + "--cam", {a, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (qsizetype cut = 0; cut <= c.stream.size(); ++cut)
            ASSERT_EQ(partsOf(c.stream, c.boundary, {cut}), c.parts) << "cut at " << cut;
        QList<qsizetype> everyByte;
        for (qsizetype i = 1; i < c.stream.size(); ++i)
            everyByte.append(i);
        EXPECT_EQ(partsOf(c.stream, c.boundary, everyByte), c.parts);
    }
}

TEST(MultipartReader, AHandlerThatStopsEndsTheRead)
{
    const QByteArray stream = multipartPart("one", "3") + multipartPart("two", "3") + "--cam";
    MultipartReader reader;
    reader.reset("cam");
    QByteArray buffer = stream;
    QList<QByteArray> parts;
    reader.read(buffer, [&](const QByteArray& p) {
        parts.append(p);
        buffer.clear();
        return false;
    });
    EXPECT_EQ(parts, (QList<QByteArray>{"one"}));
    EXPECT_EQ(partContentLength("12"), 12);
    EXPECT_EQ(partContentLength("-5"), -1);
    EXPECT_EQ(partContentLength("abc"), -1);
    EXPECT_EQ(partContentLength(""), -1);
    EXPECT_EQ(partContentLength("99999999999999999999999"), -1);
}

// A stated length above the largest part, or beyond 64 bits, is refused before
// a byte of the body is awaited, and the reader stays refused; a length the
// limit allows is read. (Cursor plus length used to wrap: the same part was
// parsed for ever without consuming a byte.)
TEST(MultipartReader, APartStatingMoreThanTheLimitIsRefusedWithoutReadingOn)
{
    struct Case {
        const char* name;
        QByteArray length;
        qint64 largest;
        bool refused;
    };
    const Case cases[] = {
        {"the largest 64-bit length", "9223372036854775807", 1 << 20, true},
        {"the largest 64-bit length, no limit", "9223372036854775807", std::numeric_limits<qint64>::max(), true},
        {"beyond 64 bits", "99999999999999999999999", 1 << 20, true},
        {"one byte above the limit", "1025", 1024, true},
        {"at the limit", "1024", 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body(c.refused ? 16 : c.length.toInt(), 'j');
        QByteArray buffer = multipartPart(body, c.length) + multipartPart("next", "4") + "--cam";
        MultipartReader reader;
        reader.reset("cam", c.largest);
        QList<QByteArray> parts;
        const auto take = [&](const QByteArray& part) {
            parts.append(part);
            return parts.size() < 20; // ends a read that goes round for ever
        };
        const MultipartReader::Outcome outcome = reader.read(buffer, take);
        if (!c.refused) {
            EXPECT_EQ(outcome, MultipartReader::Outcome::NeedMore);
            EXPECT_EQ(parts, (QList<QByteArray>{body, "next"}));
            continue;
        }
        EXPECT_EQ(outcome, MultipartReader::Outcome::Refused);
        EXPECT_TRUE(parts.isEmpty()) << parts.size() << " parts";
        EXPECT_GT(reader.refusedLength(), c.largest == std::numeric_limits<qint64>::max() ? 0 : c.largest);
        buffer += multipartPart("later", "5");
        EXPECT_EQ(reader.read(buffer, take), MultipartReader::Outcome::Refused);
        EXPECT_TRUE(parts.isEmpty());
        reader.reset("cam", c.largest);
        QByteArray fresh = multipartPart("again", "5") + "--cam";
        EXPECT_EQ(reader.read(fresh, take), MultipartReader::Outcome::NeedMore);
        EXPECT_EQ(parts, (QList<QByteArray>{"again"})) << "a reset reads a new stream";
    }
}

// A part header line, or a whole part header, longer than the limits is
// refused as soon as it is, however the bytes arrive: a header that never
// ends would hold the buffer growing. Headers at the limits are read.
TEST(MultipartReader, AHeaderLongerThanTheLimitsIsRefusedAsSoonAsItIs)
{
    const PartHeaderLimits limits;
    const QByteArray opening = "--cam\r\n";
    // A header of exactly this many bytes, line breaks included, in lines of at most `line` bytes.
    const auto headerOf = [](qint64 bytes, qint64 line) {
        QByteArray header;
        while (header.size() < bytes) {
            const qint64 room = bytes - header.size() - 2;
            header += "X: " + QByteArray(std::max<qint64>(std::min(room, line) - 3, 0), 'a') + "\r\n";
        }
        return header;
    };
    struct Case {
        const char* name;
        QByteArray header; // after the opening, up to the empty line
        PartHeaderLimits limits;
        bool refused;
    };
    const Case cases[] = {
        {"a line at the limit", "X: " + QByteArray(limits.line - 3, 'a') + "\r\n", limits, false},
        {"a line one byte longer", "X: " + QByteArray(limits.line - 2, 'a') + "\r\n", limits, true},
        {"a header at the limit", headerOf(limits.whole, 100), limits, false},
        {"a header one line longer", headerOf(limits.whole, 100) + "Y: b\r\n", limits, true},
        {"a longer line within raised limits", "X: " + QByteArray(10 * limits.line, 'a') + "\r\n",
         {20 * limits.line, 40 * limits.line}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream = opening + c.header + "\r\n" + "body" + "\r\n--cam";
        for (const qsizetype chunk : {qsizetype(1), qsizetype(1460), stream.size()}) {
            SCOPED_TRACE(chunk);
            MultipartReader reader;
            reader.reset("cam", std::numeric_limits<qint64>::max(), c.limits);
            QByteArray buffer;
            QList<QByteArray> parts;
            MultipartReader::Outcome outcome = MultipartReader::Outcome::NeedMore;
            qsizetype fed = 0;
            while (fed < stream.size() && outcome == MultipartReader::Outcome::NeedMore) {
                buffer += stream.mid(fed, chunk);
                fed = std::min(fed + chunk, stream.size());
                outcome = reader.read(buffer, [&](const QByteArray& part) {
                    parts.append(part);
                    return true;
                });
            }
            if (!c.refused) {
                EXPECT_EQ(outcome, MultipartReader::Outcome::NeedMore);
                EXPECT_EQ(parts, QList<QByteArray>{"body"});
                continue;
            }
            EXPECT_EQ(outcome, MultipartReader::Outcome::Refused);
            EXPECT_EQ(reader.refusal(), MultipartReader::Refusal::HeaderTooLong);
            EXPECT_TRUE(parts.isEmpty());
            // Refused before the header ended: no later byte was needed.
            EXPECT_LE(fed, opening.size() + c.header.size() + chunk);
            EXPECT_LE(fed, opening.size() + limits.whole + 2 + chunk);
        }
    }
}
