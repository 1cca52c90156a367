#include "workers/MultipartReader.h"

#include <QtNumeric>

#include <algorithm>

namespace {

bool isDecimal(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

qint64 partContentLength(const QByteArray& text)
{
    if (!isDecimal(text))
        return -1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : -1;
}

void MultipartReader::reset(const QByteArray& boundaryParameter, qint64 largestPart, PartHeaderLimits limits)
{
    headerLimits = limits;
    delimiter = boundaryParameter.startsWith("--") ? boundaryParameter : "--" + boundaryParameter;
    state = State::SeekBoundary;
    next = State::HeaderLine;
    largest = std::max<qint64>(largestPart, 0);
    refused = -1;
    why = Refusal::None;
    searchFrom = headerStart = lineStart = lineScanned = partStart = partEnd = partLength = cursor = 0;
    headers.clear();
}

MultipartReader::Outcome MultipartReader::read(QByteArray& buffer, const PartHandler& onPart)
{
    if (delimiter.isEmpty())
        return Outcome::NeedMore;
    for (;;) {
        switch (step(buffer, onPart)) {
        case Step::Next: break;
        case Step::NeedMore: return Outcome::NeedMore;
        case Step::Stop: return Outcome::Stopped;
        case Step::Refuse: return Outcome::Refused;
        }
    }
}

MultipartReader::Step MultipartReader::step(QByteArray& buffer, const PartHandler& onPart)
{
    switch (state) {
    case State::SeekBoundary: return seekBoundary(buffer);
    case State::SkipLineBreak: return skipLineBreak(buffer);
    case State::HeaderLine: return headerLine(buffer);
    case State::SizedPart: return sizedPart();
    case State::SizedPartBody: return sizedPartBody(buffer, onPart);
    case State::UnsizedPart:
        partStart = searchFrom = cursor;
        state = State::UnsizedPartBody;
        return Step::Next;
    case State::UnsizedPartBody: return unsizedPartBody(buffer, onPart);
    case State::Refused: return Step::Refuse;
    }
    return Step::Refuse;
}

void MultipartReader::pauseSearch(qint64 length)
{
    searchFrom = std::max<qint64>(0, length - delimiter.size());
}

MultipartReader::Step MultipartReader::refuse(qint64 statedLength)
{
    refused = statedLength;
    why = Refusal::PartTooLarge;
    state = State::Refused;
    return Step::Refuse;
}

MultipartReader::Step MultipartReader::refuseHeader()
{
    why = Refusal::HeaderTooLong;
    state = State::Refused;
    return Step::Refuse;
}

MultipartReader::Step MultipartReader::seekBoundary(const QByteArray& buffer)
{
    const qint64 found = buffer.indexOf(delimiter, searchFrom);
    if (found < 0) {
        pauseSearch(buffer.size());
        return Step::NeedMore;
    }
    cursor = found + delimiter.size();
    headerStart = -1; // after the boundary's line break
    headers.clear();
    state = State::SkipLineBreak;
    next = State::HeaderLine;
    return Step::Next;
}

MultipartReader::Step MultipartReader::skipLineBreak(const QByteArray& buffer)
{
    if (cursor + 2 > buffer.size())
        return Step::NeedMore;
    const char a = buffer[cursor];
    const char b = buffer[cursor + 1];
    if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))
        cursor += 2;
    else if (a == '\r' || a == '\n')
        cursor += 1;
    lineStart = lineScanned = cursor;
    if (next == State::HeaderLine && headerStart < 0)
        headerStart = cursor;
    state = next;
    return cursor < buffer.size() || state == State::SizedPart || state == State::UnsizedPart ? Step::Next
                                                                                                : Step::NeedMore;
}

MultipartReader::Step MultipartReader::headerLine(const QByteArray& buffer)
{
    // The bytes before lineScanned were searched by an earlier read.
    const char* const bytes = buffer.constData();
    const char* const from = bytes + std::max(lineScanned, lineStart);
    const char* const stop = bytes + buffer.size();
    const qint64 end = std::find_if(from, stop, [](char c) { return c == '\r' || c == '\n'; }) - bytes;
    lineScanned = end;
    if (end - lineStart > headerLimits.line || end - headerStart > headerLimits.whole)
        return refuseHeader();
    if (end >= buffer.size())
        return Step::NeedMore;
    cursor = end;
    state = State::SkipLineBreak;
    if (end == lineStart) {
        const QByteArray stated = headers.value("content-length");
        partLength = partContentLength(stated);
        // A number too long for 64 bits states more than any limit.
        if (partLength > largest || (partLength < 0 && isDecimal(stated)))
            return refuse(partLength < 0 ? std::numeric_limits<qint64>::max() : partLength);
        next = partLength >= 0 ? State::SizedPart : State::UnsizedPart;
        return Step::Next;
    }
    const QByteArray line = buffer.mid(lineStart, end - lineStart);
    const qint64 colon = line.indexOf(':');
    const QByteArray name = (colon < 0 ? line : line.left(colon)).trimmed().toLower();
    const QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed().toLower();
    headers.insert(name, value);
    next = State::HeaderLine;
    return Step::Next;
}

MultipartReader::Step MultipartReader::sizedPart()
{
    partStart = cursor;
    if (qAddOverflow(cursor, partLength, &partEnd))
        return refuse(partLength);
    state = State::SizedPartBody;
    return Step::Next;
}

MultipartReader::Step MultipartReader::sizedPartBody(QByteArray& buffer, const PartHandler& onPart)
{
    if (buffer.size() < partEnd)
        return Step::NeedMore;
    const QByteArray part = buffer.mid(partStart, partEnd - partStart);
    state = State::SkipLineBreak;
    next = State::SeekBoundary;
    return endPart(buffer, partEnd, part, onPart);
}

MultipartReader::Step MultipartReader::unsizedPartBody(QByteArray& buffer, const PartHandler& onPart)
{
    const qint64 found = buffer.indexOf(delimiter, searchFrom);
    if (found < 0) {
        pauseSearch(buffer.size());
        searchFrom = std::max(searchFrom, partStart);
        return Step::NeedMore;
    }
    qint64 end = found;
    if (end > partStart && buffer[end - 1] == '\n')
        --end;
    if (end > partStart && buffer[end - 1] == '\r')
        --end;
    const QByteArray part = buffer.mid(partStart, end - partStart);
    partStart = 0;
    state = State::SeekBoundary;
    return endPart(buffer, found, part, onPart);
}

MultipartReader::Step MultipartReader::endPart(QByteArray& buffer, qint64 consumed, const QByteArray& part,
                                               const PartHandler& onPart)
{
    // The part began after a boundary, so it always ends past the buffer's
    // start; a part that consumed nothing would be read again for ever.
    if (consumed <= 0 || consumed > buffer.size())
        return refuse(partLength);
    buffer.remove(0, consumed);
    cursor = searchFrom = headerStart = lineStart = lineScanned = 0;
    return onPart(part) ? Step::Next : Step::Stop;
}
