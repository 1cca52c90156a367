#include "RuidaJobDecoder.h"

namespace {

quint8 swapEnds(quint8 b)
{
    return quint8((b & 0x7E) | ((b & 0x80) >> 7) | ((b & 0x01) << 7));
}

quint8 plainByte(quint8 scrambled, quint8 magic)
{
    return swapEnds(quint8(quint8(scrambled - 1) ^ magic));
}

// Five 7-bit groups, 32 bits kept.
qint32 read32(const QByteArray& c, int at)
{
    if (c.size() < at + 5)
        return 0;
    quint32 v = 0;
    for (int i = at; i < at + 5; ++i)
        v = (v << 7) | (quint8(c[i]) & 0x7F);
    return qint32(v);
}

// Two 7-bit groups as the unsigned 14-bit value.
int read14(const QByteArray& c, int at)
{
    if (c.size() < at + 2)
        return 0;
    return ((quint8(c[at]) & 0x7F) << 7) | (quint8(c[at + 1]) & 0x7F);
}

int signed14(int v)
{
    return v >= 0x2000 ? v - 0x4000 : v;
}

bool is(const QByteArray& c, std::initializer_list<int> prefix)
{
    int i = 0;
    for (const int b : prefix) {
        if (i >= c.size() || quint8(c[i]) != b)
            return false;
        ++i;
    }
    return true;
}

QList<QByteArray> splitCommands(const QByteArray& bytes, QString& error)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        if (b & 0x80)
            out.append(QByteArray(1, char(b)));
        else if (out.isEmpty()) {
            error = QStringLiteral("operand byte before any command");
            return {};
        } else
            out.last().append(char(b));
    }
    return out;
}

RuidaDecodedJob::Layer& layerFor(RuidaDecodedJob& job, int number)
{
    for (RuidaDecodedJob::Layer& l : job.layers) {
        if (l.number == number)
            return l;
    }
    job.layers.append(RuidaDecodedJob::Layer{});
    job.layers.last().number = number;
    return job.layers.last();
}

} // namespace

const RuidaDecodedJob::Layer* RuidaDecodedJob::layer(int number) const
{
    for (const Layer& l : layers) {
        if (l.number == number)
            return &l;
    }
    return nullptr;
}

QList<QByteArray> RuidaDecodedJob::commandsStartingWith(const QByteArray& prefix) const
{
    QList<QByteArray> out;
    for (const QByteArray& c : commands) {
        if (c.startsWith(prefix))
            out.append(c);
    }
    return out;
}

QList<RuidaDecodedJob::Segment> RuidaDecodedJob::cuts() const
{
    QList<Segment> out;
    qint64 x = 0, y = 0;
    for (const Step& s : steps) {
        if (s.kind == StepKind::Cut)
            out.append({x / 1000.0, y / 1000.0, s.x / 1000.0, s.y / 1000.0, s.layer, s.speed, s.maxPower1,
                        s.minPower1});
        x = s.x;
        y = s.y;
    }
    return out;
}

RuidaDecodedJob decodeRuidaJob(const QByteArray& bytes)
{
    RuidaDecodedJob job;
    job.commands = splitCommands(bytes, job.error);
    if (!job.error.isEmpty())
        return job;
    qint64 x = 0, y = 0;
    int layer = -1;
    qint32 speed = -1;
    int max1 = -1, min1 = -1;
    qint64 sum = 0;
    for (const QByteArray& c : std::as_const(job.commands)) {
        const quint8 op = quint8(c[0]);
        if (op == 0x88 || op == 0xA8 || op == 0x89 || op == 0xA9 || op == 0x8A || op == 0xAA || op == 0x8B
            || op == 0xAB) {
            const int form = op & 0x03;
            if (form == 0) {
                x = read32(c, 1);
                y = read32(c, 6);
            } else if (form == 1) {
                x += signed14(read14(c, 1));
                y += signed14(read14(c, 3));
            } else if (form == 2) {
                x += signed14(read14(c, 1));
            } else {
                y += signed14(read14(c, 1));
            }
            RuidaDecodedJob::Step step;
            step.kind = (op & 0x20) ? RuidaDecodedJob::StepKind::Cut : RuidaDecodedJob::StepKind::Move;
            step.x = x;
            step.y = y;
            step.absolute = form == 0;
            step.layer = layer;
            step.speed = speed;
            step.maxPower1 = max1;
            step.minPower1 = min1;
            job.steps.append(step);
        } else if (is(c, {0xC9, 0x04}) && c.size() >= 8) {
            layerFor(job, quint8(c[2])).speed = read32(c, 3);
        } else if (is(c, {0xC9, 0x02})) {
            speed = read32(c, 2);
        } else if ((is(c, {0xC6, 0x31}) || is(c, {0xC6, 0x32}) || is(c, {0xC6, 0x41}) || is(c, {0xC6, 0x42}))
                   && c.size() >= 5) {
            RuidaDecodedJob::Layer& l = layerFor(job, quint8(c[2]));
            const int laser = quint8(c[1]) >> 4 == 3 ? 1 : 2;
            ((quint8(c[1]) & 0x0F) == 1 ? l.minPower : l.maxPower)[laser] = read14(c, 3);
        } else if (is(c, {0xC1}) && c.size() >= 5) {
            RuidaDecodedJob::Layer& l = layerFor(job, quint8(c[2]));
            const int laser = (quint8(c[1]) & 0x0F) + 1;
            (quint8(c[1]) >> 4 == 0 ? l.minPower : l.maxPower)[laser] = read14(c, 3);
        } else if (is(c, {0xC6, 0x01})) {
            min1 = read14(c, 2);
        } else if (is(c, {0xC6, 0x02})) {
            max1 = read14(c, 2);
        } else if (is(c, {0xCA, 0x02}) && c.size() >= 3) {
            layer = quint8(c[2]);
        } else if (is(c, {0xCA, 0x06}) && c.size() >= 8) {
            layerFor(job, quint8(c[2])).colour = read32(c, 3);
        } else if (is(c, {0xCA, 0x41}) && c.size() >= 4) {
            layerFor(job, quint8(c[2])).scanMode = quint8(c[3]);
        } else if (is(c, {0xC6, 0x11})) {
            job.delays.append(read32(c, 2));
        } else if (is(c, {0x80, 0x03}) || is(c, {0x80, 0x0B})) {
            job.zMoves.append(read32(c, 2));
        } else if (is(c, {0x80, 0x04}) || is(c, {0x80, 0x0C})) {
            job.uMoves.append(read32(c, 2));
        } else if (is(c, {0xDA, 0x01, 0x06, 0x20})) {
            job.cutLength = read32(c, 4);
        } else if (is(c, {0xE5, 0x05})) {
            job.checksum = read32(c, 2);
            job.byteSumBeforeChecksum = sum;
        }
        for (const char b : c)
            sum += quint8(b);
    }
    job.ok = true;
    return job;
}

RuidaDecodedJob decodeRuidaFile(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        RuidaDecodedJob job;
        job.error = QStringLiteral("empty file");
        return job;
    }
    // The first plain byte is D8: that fixes the magic.
    const quint8 magic = quint8(quint8(quint8(bytes[0]) - 1) ^ swapEnds(0xD8));
    QByteArray plain(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        plain[i] = char(plainByte(quint8(bytes[i]), magic));
    RuidaDecodedJob job = decodeRuidaJob(plain);
    job.magic = magic;
    return job;
}
