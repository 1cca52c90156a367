#pragma once

#include <QByteArray>
#include <QMap>

#include <functional>
#include <limits>

// Cuts the parts of a "multipart/x-mixed-replace" stream out of a receive
// buffer as the bytes arrive, in any chunks. A part with a "content-length"
// of a non-negative decimal number is taken by that length (bytes after it
// up to the next boundary are skipped); any other part runs up to the next
// boundary, less the line break before it. What is not parsed yet stays in
// the buffer for the next call; each search resumes where the previous one
// stopped (less the boundary's length).
//
// A part whose stated length is above the largest part the reader takes is
// refused before a byte of it is awaited: the stream cannot be read on (the
// camera is stopped), and every later read answers Refused until a reset.
// Every part that ends leaves the buffer shorter, so no input makes a read
// go round without consuming bytes.
class MultipartReader
{
public:
    // Called with each part; false stops reading (the buffer was dropped).
    using PartHandler = std::function<bool(const QByteArray& part)>;
    enum class Outcome { NeedMore, Stopped, Refused };

    // A new stream with this boundary parameter ("--" is put in front unless
    // it begins with it) whose parts may state at most largestPart bytes.
    void reset(const QByteArray& boundaryParameter, qint64 largestPart = std::numeric_limits<qint64>::max());
    const QByteArray& boundary() const { return delimiter; }
    Outcome read(QByteArray& buffer, const PartHandler& onPart);
    // The length the refused part stated (-1 before a refusal).
    qint64 refusedLength() const { return refused; }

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
    void pauseSearch(qint64 length);

    QByteArray delimiter;
    State state = State::SeekBoundary;
    State next = State::HeaderLine;
    qint64 largest = std::numeric_limits<qint64>::max();
    qint64 refused = -1;
    qint64 searchFrom = 0;
    qint64 lineStart = 0;
    qint64 partStart = 0;
    qint64 partEnd = 0;
    qint64 partLength = 0;
    qint64 cursor = 0;
    QMap<QByteArray, QByteArray> headers; // names and values in lower case
};

// The value of a "content-length" text: a non-negative decimal number, else -1.
qint64 partContentLength(const QByteArray& text);
