#pragma once

#include <QByteArray>
#include <QMap>

#include <functional>
#include <limits>

// The longest part header line and whole part header a MultipartReader
// takes; real cameras send a header of a hundred bytes or so.
struct PartHeaderLimits {
    qint64 line = 2048;
    qint64 whole = 8192;
};

// Cuts the parts of a "multipart/x-mixed-replace" stream out of a receive
// buffer as the bytes arrive, in any chunks. A part with a "content-length"
// of a non-negative decimal number is taken by that length (bytes after it
// up to the next boundary are skipped); any other part runs up to the next
// boundary, less the line break before it. What is not parsed yet stays in
// the buffer for the next call; each search resumes where the previous one
// stopped (less the boundary's length).
//
// A part whose stated length is above the largest part the reader takes is
// refused before a byte of it is awaited, and so is a part header line or a
// whole part header longer than its PartHeaderLimits (one that never ends would
// hold the buffer growing): the stream cannot be read on (the camera is
// stopped), and every later read answers Refused until a reset. Each header
// byte is scanned once, however the bytes arrive. Every part that ends leaves the buffer shorter, so no input makes
// a read go round without consuming bytes.
class MultipartReader
{
public:
    // Called with each part; false stops reading (the buffer was dropped).
    using PartHandler = std::function<bool(const QByteArray& part)>;
    enum class Outcome { NeedMore, Stopped, Refused };
    // Why the stream was refused.
    enum class Refusal { None, PartTooLarge, HeaderTooLong };

    // A new stream with this boundary parameter ("--" is put in front unless
    // it begins with it) whose parts may state at most largestPart bytes.
    void reset(const QByteArray& boundaryParameter, qint64 largestPart = std::numeric_limits<qint64>::max(),
               PartHeaderLimits headerLimits = {});
    const QByteArray& boundary() const { return delimiter; }
    Outcome read(QByteArray& buffer, const PartHandler& onPart);
    // The length the refused part stated (-1 before a refusal, or when a header was refused).
    qint64 refusedLength() const { return refused; }
    Refusal refusal() const { return why; }

private:
    enum class State { SeekBoundary, SkipLineBreak, HeaderLine, SizedPart, SizedPartBody, UnsizedPart, UnsizedPartBody, Refused };
    // What one step did: wait for bytes, go on, or end the read.
    enum class Step { NeedMore, Next, Stop, Refuse };

    Step step(QByteArray& buffer, const PartHandler& onPart);
    Step seekBoundary(const QByteArray& buffer);
    Step skipLineBreak(const QByteArray& buffer);
    Step headerLine(const QByteArray& buffer);
    Step sizedPart();
    Step sizedPartBody(QByteArray& buffer, const PartHandler& onPart);
    Step unsizedPartBody(QByteArray& buffer, const PartHandler& onPart);
    // Hands the part on and drops the buffer's first `consumed` bytes.
    Step endPart(QByteArray& buffer, qint64 consumed, const QByteArray& part, const PartHandler& onPart);
    Step refuse(qint64 statedLength);
    Step refuseHeader();
    void pauseSearch(qint64 length);

    QByteArray delimiter;
    State state = State::SeekBoundary;
    State next = State::HeaderLine;
    qint64 largest = std::numeric_limits<qint64>::max();
    PartHeaderLimits headerLimits;
    qint64 refused = -1;
    Refusal why = Refusal::None;
    qint64 searchFrom = 0;
    qint64 headerStart = 0; // where the part's header began (-1 before the boundary's line break)
    qint64 lineStart = 0;
    qint64 lineScanned = 0; // the current header line holds no line break before this
    qint64 partStart = 0;
    qint64 partEnd = 0;
    qint64 partLength = 0;
    qint64 cursor = 0;
    QMap<QByteArray, QByteArray> headers; // names and values in lower case
};

// The value of a "content-length" text: a non-negative decimal number, else -1.
qint64 partContentLength(const QByteArray& text);
