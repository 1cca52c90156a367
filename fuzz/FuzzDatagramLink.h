#pragma once

#include "laser/transport/Connection.h"

#include <QByteArray>
#include <QList>

#include <functional>

// A controller's datagram link that answers from a script, for the fuzz
// targets of the DSP drivers' replies. The script is a run of datagrams, each
// a flags byte, its length (two bytes, big-endian) and its bytes. Each packet
// the driver sends is answered by the next datagram and those joined to it,
// as a controller answers a packet: before any packet nothing arrives, so a
// driver that empties its input first loses no answer. A datagram is framed
// as the controller frames its answers (scrambled, the acknowledgement put in
// front) unless it is marked raw, when it arrives as it stands.
//
// The script is spent when its datagrams run out, or when the driver polls
// twice in a row with nothing to take: it waits for an answer the script did
// not give (a driver that empties its input before a packet polls once). From
// then on the link reports itself down, and every packet, and every such
// second poll, gets the last words of the packet sent last (its
// acknowledgement, say): a wait they answer ends at once. A wait for an answer
// they do not give runs out its time-out; a target whose driver polls runs it
// on the input's clock (FuzzPauseClock.h), and its link may give the last
// words once a packet: the same words again at every other poll of a wait
// they do not answer are dropped alike, each a late answer handled for nothing.
class FuzzDatagramLink : public Connection
{
public:
    enum class LastWordsRepeat { EverySecondPoll, OncePerPacket };
    struct Datagram {
        QByteArray bytes;
        bool raw = false;   // arrives as it stands, not framed
        bool joins = false; // arrives after the one before, for the same packet
    };
    // The datagram as the controller sends it in answer to the packet (the
    // first answer or one joined to it).
    using Framer = std::function<QByteArray(const Datagram& datagram, const QByteArray& packet)>;
    // What answers a packet once the script is spent.
    using LastWords = std::function<QList<QByteArray>(const QByteArray& packet)>;

    FuzzDatagramLink(const QByteArray& script, Framer frame, LastWords lastWords,
                     LastWordsRepeat repeat = LastWordsRepeat::EverySecondPoll);

    static QList<Datagram> parse(const QByteArray& script);
    static QByteArray write(const QList<Datagram>& datagrams);

    ConnectionKind GetKind() const override { return ConnectionKind::UDP; }
    bool IsConnected() override { return !spent; }
    bool Connect(int) override { return !spent; }
    void Open() override {}
    void Reset() override {}
    // What came before a packet belongs to no answer of the next one.
    void FlushInput() override { arrivals.clear(); }
    qint64 Send(const char* bytes, int length) override;
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray& line) override { return Receive(line); }

private:
    void giveLastWords();

    QList<Datagram> script;
    qsizetype next = 0;
    Framer frame;
    LastWords lastWords;
    LastWordsRepeat repeat;
    bool lastWordsGiven = false; // since the last packet
    QList<QByteArray> arrivals;
    QByteArray lastPacket;
    int emptyPolls = 0; // polls with nothing to take since the last packet or arrival
    bool spent = false;
};
