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
// front) unless it is marked raw, when it arrives as it stands. Once the
// script is spent the packet gets its last words (its acknowledgement, say)
// and the link is down: each input ends in a few operations that fail at
// once, instead of waiting out every reply's time-out.
class FuzzDatagramLink : public Connection
{
public:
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

    FuzzDatagramLink(const QByteArray& script, Framer frame, LastWords lastWords);

    static QList<Datagram> parse(const QByteArray& script);
    static QByteArray write(const QList<Datagram>& datagrams);

    ConnectionKind GetKind() const override { return ConnectionKind::UDP; }
    bool IsConnected() override { return up; }
    bool Connect(int) override { return up; }
    void Open() override {}
    void Reset() override {}
    // What came before a packet belongs to no answer of the next one.
    void FlushInput() override { arrivals.clear(); }
    qint64 Send(const char* bytes, int length) override;
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray& line) override { return Receive(line); }

private:
    QList<Datagram> script;
    qsizetype next = 0;
    Framer frame;
    LastWords lastWords;
    QList<QByteArray> arrivals;
    bool up = true;
};
