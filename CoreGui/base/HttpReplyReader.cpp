#include "base/HttpReplyReader.h"

#include <algorithm>
#include <cctype>

namespace {

bool isStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK": a version, three digits, an optional reason.
    if (!line.startsWith("HTTP/"))
        return false;
    const qsizetype space = line.indexOf(' ');
    if (space < 0 || line.size() < space + 4)
        return false;
    for (qsizetype i = space + 1; i < space + 4; ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    return line.size() == space + 4 || line[space + 4] == ' ';
}

} // namespace

QByteArray HttpReplyReader::field(const QByteArray& name) const
{
    QByteArray joined;
    for (const auto& [fieldName, value] : headerFields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += value;
    }
    return joined;
}

qsizetype HttpReplyReader::read(const char* data, qsizetype size, QByteArray& body)
{
    qsizetype taken = 0;
    while (taken < size) {
        if (current == State::Header) {
            taken += readHeader(data + taken, size - taken);
        } else if (current == State::Body && framing == Framing::Chunked) {
            taken += readChunked(data + taken, size - taken, body);
        } else if (current == State::Body && framing == Framing::Length) {
            taken += takeCounted(data + taken, size - taken, body);
            if (remaining == 0)
                current = State::Done;
        } else if (current == State::Body) {
            body.append(data + taken, size - taken);
            taken = size;
        } else {
            break;
        }
    }
    return taken;
}

qsizetype HttpReplyReader::takeCounted(const char* data, qsizetype size, QByteArray& body)
{
    const qsizetype part = qsizetype(std::min<qint64>(remaining, size));
    body.append(data, part);
    remaining -= part;
    return part;
}

qsizetype HttpReplyReader::readHeader(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        // Line breaks before the status line are left over from an earlier reply.
        if (header.isEmpty() && (c == '\r' || c == '\n'))
            continue;
        if (headerTaken + header.size() >= maxHeaderBytes) {
            current = State::HeaderTooLong;
            return i;
        }
        header += c;
        if (c == '\r')
            continue;
        if (c != '\n') {
            ++lineLength;
            continue;
        }
        const bool emptyLine = lineLength == 0;
        lineLength = 0;
        if (emptyLine && !finishHeader())
            return i + 1;
        if (emptyLine && current != State::Header)
            return i + 1;
    }
    return size;
}

bool HttpReplyReader::finishHeader()
{
    QList<QByteArray> lines = header.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!isStatusLine(lines.first())) {
        current = State::Malformed;
        return false;
    }
    const QByteArray& statusLine = lines.first();
    const qsizetype space = statusLine.indexOf(' ');
    statusCode = statusLine.mid(space + 1, 3).toInt();
    reasonPhrase = statusLine.mid(space + 5);
    headerFields.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        if ((line[0] == ' ' || line[0] == '\t') && !headerFields.isEmpty()) {
            headerFields.last().second += ' ' + line.trimmed(); // a folded line
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        headerFields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (statusCode >= 100 && statusCode < 200 && statusCode != 101) {
        // An informational reply: the real one follows, within the same limit.
        headerTaken += header.size();
        header.clear();
        return true;
    }
    header.clear();
    bool lengthOk = false;
    const qint64 length = field("content-length").toLongLong(&lengthOk);
    if (noBody || statusCode == 204 || statusCode == 304 || (lengthOk && length == 0)) {
        current = State::Done;
    } else if (field("transfer-encoding").toLower().contains("chunked")) {
        framing = Framing::Chunked;
        current = State::Body;
    } else if (lengthOk && length > 0) {
        framing = Framing::Length;
        remaining = length;
        current = State::Body;
    } else {
        current = State::Body;
    }
    return true;
}

qsizetype HttpReplyReader::readChunked(const char* data, qsizetype size, QByteArray& body)
{
    qsizetype i = 0;
    while (i < size && current == State::Body) {
        if (chunk == Chunk::Data) {
            i += takeCounted(data + i, size - i, body);
            if (remaining == 0)
                chunk = Chunk::DataEnd;
            continue;
        }
        const char c = data[i++];
        if (chunk == Chunk::DataEnd) {
            // The line break after a chunk's data.
            if (c == '\n')
                chunk = Chunk::Size;
            else if (c != '\r')
                current = State::Malformed;
            continue;
        }
        if (chunk == Chunk::Trailer) {
            if (++trailerBytes > maxHeaderBytes) {
                current = State::Malformed;
            } else if (c == '\n') {
                if (lineLength == 0)
                    current = State::Done;
                lineLength = 0;
            } else if (c != '\r') {
                ++lineLength;
            }
            continue;
        }
        if (c != '\n') {
            chunkLine += c;
            if (chunkLine.size() > maxChunkLineBytes)
                current = State::Malformed;
            continue;
        }
        if (!takeChunkSize())
            current = State::Malformed;
    }
    return i;
}

bool HttpReplyReader::takeChunkSize()
{
    QByteArray line = chunkLine;
    chunkLine.clear();
    const qsizetype extension = line.indexOf(';');
    if (extension >= 0)
        line.truncate(extension);
    line = line.trimmed();
    // At most 15 hex digits: no size wraps.
    if (line.isEmpty() || line.size() > 15
        || !std::all_of(line.begin(), line.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; }))
        return false;
    const qint64 value = line.toLongLong(nullptr, 16);
    remaining = value;
    chunk = value == 0 ? Chunk::Trailer : Chunk::Data;
    lineLength = 0;
    return true;
}

void HttpReplyReader::endOfStream()
{
    if (current == State::Body && framing == Framing::ToEnd)
        current = State::Done;
    else if (current == State::Header || current == State::Body)
        current = State::Malformed;
}
