#include "workers/MultipartReader.h"

#include <algorithm>

qint64 partContentLength(const QByteArray& text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : -1;
}

void MultipartReader::reset(const QByteArray& boundaryParameter)
{
    delimiter = boundaryParameter.startsWith("--") ? boundaryParameter : "--" + boundaryParameter;
    state = State::SeekBoundary;
    next = State::HeaderLine;
    searchFrom = lineStart = partStart = partEnd = partLength = cursor = 0;
    headers.clear();
}

void MultipartReader::read(QByteArray& buffer, const PartHandler& onPart)
{
    if (delimiter.isEmpty())
        return;
    for (;;) {
        bool more = false;
        switch (state) {
        case State::SeekBoundary: more = seekBoundary(buffer); break;
        case State::SkipLineBreak: more = skipLineBreak(buffer); break;
        case State::HeaderLine: more = headerLine(buffer); break;
        case State::SizedPart:
            partStart = cursor;
            partEnd = cursor + partLength;
            state = State::SizedPartBody;
            more = true;
            break;
        case State::SizedPartBody: more = sizedPartBody(buffer, onPart); break;
        case State::UnsizedPart:
            partStart = searchFrom = cursor;
            state = State::UnsizedPartBody;
            more = true;
            break;
        case State::UnsizedPartBody: more = unsizedPartBody(buffer, onPart); break;
        }
        if (!more)
            return;
    }
}

void MultipartReader::pauseSearch(qint64 length)
{
    searchFrom = std::max<qint64>(0, length - delimiter.size());
}

bool MultipartReader::seekBoundary(const QByteArray& buffer)
{
    const qint64 found = buffer.indexOf(delimiter, searchFrom);
    if (found < 0) {
        pauseSearch(buffer.size());
        return false;
    }
    cursor = found + delimiter.size();
    headers.clear();
    state = State::SkipLineBreak;
    next = State::HeaderLine;
    return true;
}

bool MultipartReader::skipLineBreak(const QByteArray& buffer)
{
    if (cursor + 2 > buffer.size())
        return false;
    const char a = buffer[cursor];
    const char b = buffer[cursor + 1];
    if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))
        cursor += 2;
    else if (a == '\r' || a == '\n')
        cursor += 1;
    lineStart = cursor;
    state = next;
    return cursor < buffer.size() || state == State::SizedPart || state == State::UnsizedPart;
}

bool MultipartReader::headerLine(const QByteArray& buffer)
{
    qint64 end = lineStart;
    while (end < buffer.size() && buffer[end] != '\r' && buffer[end] != '\n')
        ++end;
    if (end >= buffer.size())
        return false;
    cursor = end;
    state = State::SkipLineBreak;
    if (end == lineStart) {
        partLength = partContentLength(headers.value("content-length"));
        next = partLength >= 0 ? State::SizedPart : State::UnsizedPart;
        return true;
    }
    const QByteArray line = buffer.mid(lineStart, end - lineStart);
    const qint64 colon = line.indexOf(':');
    const QByteArray name = (colon < 0 ? line : line.left(colon)).trimmed().toLower();
    const QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed().toLower();
    headers.insert(name, value);
    next = State::HeaderLine;
    return true;
}

bool MultipartReader::sizedPartBody(QByteArray& buffer, const PartHandler& onPart)
{
    if (buffer.size() < partEnd)
        return false;
    const QByteArray part = buffer.mid(partStart, partEnd - partStart);
    buffer.remove(0, partEnd);
    cursor = searchFrom = 0;
    state = State::SkipLineBreak;
    next = State::SeekBoundary;
    return onPart(part);
}

bool MultipartReader::unsizedPartBody(QByteArray& buffer, const PartHandler& onPart)
{
    const qint64 found = buffer.indexOf(delimiter, searchFrom);
    if (found < 0) {
        pauseSearch(buffer.size());
        searchFrom = std::max(searchFrom, partStart);
        return false;
    }
    qint64 end = found;
    if (end > partStart && buffer[end - 1] == '\n')
        --end;
    if (end > partStart && buffer[end - 1] == '\r')
        --end;
    const QByteArray part = buffer.mid(partStart, end - partStart);
    buffer.remove(0, found);
    cursor = partStart = searchFrom = 0;
    state = State::SeekBoundary;
    return onPart(part);
}
