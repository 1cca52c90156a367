#include "laser/dsp/DspValueEncoding.h"

namespace {

void appendLowGroups(QByteArray& out, quint32 bits)
{
    out.append(char((bits >> 21) & 0x7F));
    out.append(char((bits >> 14) & 0x7F));
    out.append(char((bits >> 7) & 0x7F));
    out.append(char(bits & 0x7F));
}

} // namespace

void appendPacked32(QByteArray& out, qint32 value)
{
    out.append(char((value >> 28) & 0x0F));
    appendLowGroups(out, quint32(value));
}

void appendPacked32Signed(QByteArray& out, qint32 value)
{
    out.append(char((value >> 28) & 0x7F));
    appendLowGroups(out, quint32(value));
}

void appendPacked14(QByteArray& out, int value)
{
    out.append(char((value >> 7) & 0x7F));
    out.append(char(value & 0x7F));
}

void appendPacked14Pair(QByteArray& out, int first, int second)
{
    appendPacked14(out, first);
    appendPacked14(out, second);
}

void appendBigEndian16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

qint32 decodePacked32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || bytes.size() - at < 5)
        return 0;
    quint32 value = 0;
    for (qsizetype i = at; i < at + 5; ++i)
        value = (value << 7) | quint8(bytes[i]);
    return qint32(value);
}
