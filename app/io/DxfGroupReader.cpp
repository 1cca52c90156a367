#include "io/DxfGroupReader.h"

#include "base/DebugLogFlag.h"

#include <QDebug>

#include <cctype>
#include <cmath>

void DxfGroupReader::reset(const char* bytes, qint64 size)
{
    data = bytes;
    length = bytes ? size : 0;
    position = 0;
}

bool DxfGroupReader::nextLine(QByteArray& line)
{
    QByteArrayView view;
    const bool ended = nextLineView(view);
    line = view.toByteArray();
    return ended;
}

bool DxfGroupReader::nextLineView(QByteArrayView& line)
{
    while (position < length && (data[position] == ' ' || data[position] == '\t'))
        ++position;
    const qint64 start = position;
    while (position < length && data[position] != '\r' && data[position] != '\n')
        ++position;
    const bool ended = position < length;
    qint64 end = position;
    if (ended) {
        const char first = data[position++];
        const char other = first == '\r' ? '\n' : '\r';
        if (position < length && data[position] == other)
            ++position;
    }
    while (end > start && std::isspace(static_cast<unsigned char>(data[end - 1])))
        --end;
    line = QByteArrayView(data + start, qsizetype(end - start));
    return ended;
}

// The code line is parsed where it lies: most lines of a file are codes.
bool DxfGroupReader::nextCode(int& code)
{
    if (position >= length)
        return false;
    QByteArrayView line;
    nextLineView(line);
    bool ok = false;
    code = line.toInt(&ok);
    return ok;
}

bool DxfGroupReader::nextPair(int& code, QByteArray& value)
{
    return nextCode(code) && nextLine(value);
}

bool DxfGroupReader::peekPair(int& code, QByteArray& value)
{
    const qint64 saved = position;
    const bool ok = nextPair(code, value);
    position = saved;
    return ok;
}

bool DxfGroupReader::nextRecordPair(int& code, QByteArray& value)
{
    const qint64 saved = position;
    int next = 0;
    if (!nextCode(next) || next == 0) {
        position = saved;
        return false;
    }
    code = next;
    return nextLine(value);
}

QHash<QByteArray, qint64> DxfGroupReader::sectionStarts()
{
    QHash<QByteArray, qint64> starts;
    position = 0;
    int code = 0;
    QByteArray value;
    while (nextPair(code, value)) {
        if (code != 0 || value != "SECTION")
            continue;
        if (!nextPair(code, value))
            break;
        if (code == 2 && !starts.contains(value))
            starts.insert(value, position);
    }
    position = 0;
    return starts;
}

namespace dxf {

bool toDouble(const QByteArray& value, double& out)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool toInt(const QByteArray& value, int& out)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

bool toInt64(const QByteArray& value, qint64& out)
{
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    if (ok)
        out = v;
    return ok;
}

void debugLine(const char* label, const QByteArray& value)
{
    if (debugLogFlag())
        qDebug().noquote() << label << value;
}

} // namespace dxf
