#include "XorDspJobDecoder.h"

namespace {

using Dialect = XorDspDecodedJob::Dialect;

qint64 groups(const QByteArray& c, qsizetype at, int count)
{
    qint64 v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 7) | (at + i < c.size() ? (quint8(c[at + i]) & 0x7F) : 0);
    return v;
}

// Two 7-bit groups, a 14-bit two's-complement number.
int relative14(const QByteArray& c, qsizetype at)
{
    const int v = int(groups(c, at, 2));
    return v & 0x2000 ? v - 0x4000 : v;
}

// Five 7-bit groups: TopWisdom's sign-extended 35 bits, Trocen's 32 bits.
qint32 absolute(const QByteArray& c, qsizetype at, Dialect dialect)
{
    const qint64 v = groups(c, at, 5);
    if (dialect == Dialect::Topwisdom)
        return qint32(v >= (qint64(1) << 34) ? v - (qint64(1) << 35) : v);
    return qint32(quint32(v));
}

QList<QByteArray> split(const QByteArray& data)
{
    QList<QByteArray> commands;
    for (qsizetype at = 0; at < data.size();) {
        qsizetype end = at + 1;
        if (quint8(data[at]) == 0xE3 && at + 1 < data.size() && quint8(data[at + 1]) == 0x03)
            end = at + 4; // the machine signature's raw bytes
        while (end < data.size() && !(quint8(data[end]) & 0x80))
            ++end;
        commands << data.mid(at, qMin(end, data.size()) - at);
        at = end;
    }
    return commands;
}

} // namespace

QList<QByteArray> XorDspDecodedJob::commandsStartingWith(const QByteArray& prefix) const
{
    QList<QByteArray> found;
    for (const QByteArray& c : commands) {
        if (c.startsWith(prefix))
            found << c;
    }
    return found;
}

XorDspDecodedJob decodeXorDspJob(const QByteArray& data)
{
    XorDspDecodedJob job;
    if (data.size() < 8) {
        job.error = QStringLiteral("too short");
        return job;
    }
    job.dialect = quint8(data[0]) == 0xE2 ? Dialect::Topwisdom : Dialect::Trocen;
    if (job.dialect == Dialect::Trocen && !data.startsWith(QByteArray::fromHex("d812d800d401"))) {
        job.error = QStringLiteral("neither a TopWisdom nor a Trocen job");
        return job;
    }
    job.commands = split(data);
    const Dialect d = job.dialect;
    qint64 x = 0, y = 0;
    int pendingScan = -1;
    qsizetype offset = 0;
    for (const QByteArray& c : std::as_const(job.commands)) {
        const quint8 op = quint8(c[0]);
        const quint8 sub = c.size() > 1 ? quint8(c[1]) : 0;
        XorDspDecodedJob::Layer* layer = job.layers.isEmpty() ? nullptr : &job.layers.last();
        const auto cutTo = [&](qint64 nx, qint64 ny) {
            job.cuts << XorDspDecodedJob::Segment{x / 1000.0, y / 1000.0, nx / 1000.0, ny / 1000.0,
                                                  int(job.layers.size()) - 1};
            x = nx;
            y = ny;
        };
        if (op == 0x80 && c.size() == 11) {
            x = absolute(c, 1, d);
            y = absolute(c, 6, d);
        } else if (op == 0xA0 && c.size() == 11) {
            cutTo(absolute(c, 1, d), absolute(c, 6, d));
            ++job.absoluteCuts;
        } else if (op == 0xA1 && c.size() == 5) {
            cutTo(x + relative14(c, 1), y + relative14(c, 3));
            ++job.relativeCuts;
        } else if (op == 0xA2 && c.size() == 3) {
            cutTo(x + relative14(c, 1), y);
            ++job.relativeCuts;
        } else if (op == 0xA3 && c.size() == 3) {
            cutTo(x, y + relative14(c, 1));
            ++job.relativeCuts;
        } else if (d == Dialect::Topwisdom) {
            if (op == 0xCD && sub == 0x01 && c.size() == 3) {
                job.layers << XorDspDecodedJob::Layer{-1, int(quint8(c[2]))};
            } else if (layer && op == 0xE0 && sub == 0x11) {
                layer->number = relative14(c, 2);
            } else if (layer && op == 0xC5 && sub == 0x02) {
                layer->speed = absolute(c, 2, d);
            } else if (layer && op == 0xC0 && (sub == 0x01 || sub == 0x02)) {
                (sub == 0x01 ? layer->minPower : layer->maxPower) = int(groups(c, 2, 2));
            }
        } else {
            if (op == 0xCB && sub == 0x01 && c.size() == 3 && quint8(c[2]) < 0x10) {
                pendingScan = quint8(c[2]);
            } else if (op == 0xCB && sub == 0x02) {
                job.layers << XorDspDecodedJob::Layer{int(groups(c, 2, 2)), pendingScan};
            } else if (layer && op == 0xC8 && sub == 0x02) {
                layer->speed = absolute(c, 2, d);
            } else if (layer && op == 0xC9 && (sub == 0x01 || sub == 0x02)) {
                (sub == 0x01 ? layer->minPower : layer->maxPower) = int(groups(c, 2, 2));
            } else if (op == 0xE8 && sub == 0x05) {
                job.cutCount = absolute(c, 2, d);
            } else if (op == 0xD8 && sub == 0x10 && offset > 4) {
                quint32 sum = 0;
                for (qsizetype i = 4; i < offset; ++i)
                    sum += quint8(data[i]);
                job.byteSumMatches = quint32(absolute(c, 2, d)) == sum;
            }
        }
        offset += c.size();
    }
    if (d == Dialect::Topwisdom) {
        job.lengthMatches = groups(data, 1, 5) == data.size() - 20;
        quint8 sum = 0xEF;
        for (qsizetype i = 17; i < data.size() - 4; ++i)
            sum ^= quint8(data[i]);
        const QByteArray tail = data.right(4);
        job.checksumMatches = quint8(tail[0]) == 0xE3 && quint8(tail[1]) == 0x02
            && quint8(tail[2]) == (sum >> 7) && quint8(tail[3]) == (sum & 0x7F);
        job.ok = job.commands.last().startsWith(QByteArray::fromHex("e302"));
    } else {
        job.ok = data.endsWith(char(0xD0));
    }
    if (!job.ok)
        job.error = QStringLiteral("the data does not end as a job does");
    return job;
}

XorDspDecodedJob decodeXorDspFile(const QByteArray& bytes, Dialect dialect)
{
    if (bytes.isEmpty())
        return decodeXorDspJob(bytes);
    const quint8 key = quint8(bytes[0]) ^ (dialect == Dialect::Topwisdom ? 0xE2 : 0xD8);
    QByteArray plain = bytes;
    for (char& b : plain)
        b = char(quint8(b) ^ key);
    XorDspDecodedJob job = decodeXorDspJob(plain);
    job.key = key;
    return job;
}
