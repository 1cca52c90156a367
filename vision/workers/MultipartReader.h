#pragma once

#include <QByteArray>
#include <QMap>

#include <functional>

// Cuts the parts of a "multipart/x-mixed-replace" stream out of a receive
// buffer as the bytes arrive, in any chunks. A part with a "content-length"
// of a non-negative decimal number is taken by that length (bytes after it
// up to the next boundary are skipped); any other part runs up to the next
// boundary, less the line break before it. What is not parsed yet stays in
// the buffer for the next call; each search resumes where the previous one
// stopped (less the boundary's length).
class MultipartReader
{
public:
    // Called with each part; false stops reading (the buffer was dropped).
    using PartHandler = std::function<bool(const QByteArray& part)>;

    // A new stream with this boundary parameter ("--" is put in front unless
    // it begins with it).
    void reset(const QByteArray& boundaryParameter);
    const QByteArray& boundary() const { return delimiter; }
    void read(QByteArray& buffer, const PartHandler& onPart);

private:
    enum class State { SeekBoundary, SkipLineBreak, HeaderLine, SizedPart, SizedPartBody, UnsizedPart, UnsizedPartBody };

    // Each returns false when it needs more bytes (or reading stopped).
    bool seekBoundary(const QByteArray& buffer);
    bool skipLineBreak(const QByteArray& buffer);
    bool headerLine(const QByteArray& buffer);
    bool sizedPartBody(QByteArray& buffer, const PartHandler& onPart);
    bool unsizedPartBody(QByteArray& buffer, const PartHandler& onPart);
    void pauseSearch(qint64 length);

    QByteArray delimiter;
    State state = State::SeekBoundary;
    State next = State::HeaderLine;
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
