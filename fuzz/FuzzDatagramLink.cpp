#include "FuzzDatagramLink.h"

#include <utility>

namespace {

constexpr quint8 kRaw = 0x01;
constexpr quint8 kJoins = 0x02;
constexpr int kHeaderLength = 3;

} // namespace

FuzzDatagramLink::FuzzDatagramLink(const QByteArray& bytes, Framer frame, LastWords lastWords, LastWordsRepeat repeat)
    : script(parse(bytes)), frame(std::move(frame)), lastWords(std::move(lastWords)), repeat(repeat)
{
    // Held for the whole input as a driver's job holds its link: no lock of an
    // operation opens or closes it, nor waits for it to settle.
    useCount = 1;
}

QList<FuzzDatagramLink::Datagram> FuzzDatagramLink::parse(const QByteArray& script)
{
    QList<Datagram> datagrams;
    qsizetype at = 0;
    while (script.size() - at >= kHeaderLength) {
        const quint8 flags = quint8(script[at]);
        const qsizetype length = (quint8(script[at + 1]) << 8) | quint8(script[at + 2]);
        at += kHeaderLength;
        datagrams.append({script.mid(at, length), (flags & kRaw) != 0, (flags & kJoins) != 0});
        at += length;
    }
    return datagrams;
}

QByteArray FuzzDatagramLink::write(const QList<Datagram>& datagrams)
{
    QByteArray script;
    for (const Datagram& d : datagrams) {
        const qsizetype length = qMin<qsizetype>(d.bytes.size(), 0xFFFF);
        script.append(char((d.raw ? kRaw : 0) | (d.joins ? kJoins : 0)));
        script.append(char(length >> 8)).append(char(length & 0xFF));
        script.append(d.bytes.left(length));
    }
    return script;
}

qint64 FuzzDatagramLink::Send(const char* bytes, int length)
{
    const QByteArray packet(bytes, length);
    lastPacket = packet;
    emptyPolls = 0;
    lastWordsGiven = false;
    if (next >= script.size())
        spent = true;
    if (spent) {
        giveLastWords();
        return length;
    }
    do {
        const Datagram& d = script[next++];
        arrivals.append(d.raw ? d.bytes : frame(d, packet));
    } while (next < script.size() && script[next].joins);
    return length;
}

bool FuzzDatagramLink::Receive(QByteArray& bytes)
{
    if (arrivals.isEmpty() && ++emptyPolls >= 2) {
        spent = true;
        if (!lastWordsGiven || repeat == LastWordsRepeat::EverySecondPoll)
            giveLastWords();
    }
    if (arrivals.isEmpty())
        return false;
    emptyPolls = 0;
    // A datagram may be empty: it arrives all the same.
    bytes.append(arrivals.takeFirst());
    return true;
}

void FuzzDatagramLink::giveLastWords()
{
    arrivals += lastWords(lastPacket);
    lastWordsGiven = true;
}
