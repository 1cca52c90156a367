#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <memory>

class FakeXorDspControllerCore;

// A TopWisdom or Trocen controller as its driver meets it, served from a
// thread of its own (the driver blocks the test's thread while it waits).
// Face: a datagram port on 127.0.0.1 that answers each packet from its port
// to the sender's, as a Trocen controller answers from 2027 to 2031.
//
// Every byte of a packet is XORed with the controller's key; a packet whose
// header does not unmask to 00 00 (a driver trying another key) is recorded
// as garbage and not answered, as the firmware ignores it. A packet that
// unmasks is recorded plain and answered with the acknowledgement (Trocen:
// 00 00 00 02; TopWisdom: 00 00 and packet bytes 2 and 3 plus one) followed
// by a record for each register read of its register map (Trocen D7 00 hi lo
// gives D7 01 hi lo and five 7-bit groups, TopWisdom D4). Trocen masks its
// whole reply with the key; TopWisdom answers plain.
class FakeXorDspController
{
public:
    enum class Personality {
        Topwisdom, // key 0x63, packets 00 00 commands, register opcode D4
        Trocen,    // key 0x7D (AWC) or 0x7A (LightObject), packets 00 00 00 01 commands, opcode D7
    };

    static constexpr quint16 kWidth = 0x0026; // µm
    static constexpr quint16 kHeight = 0x0036;
    static constexpr quint16 kStatus = 0x0400;
    static constexpr quint16 kJobStatus = 0x0651;
    static constexpr quint16 kOriginMode = 0x0579;
    static constexpr quint16 kFirmware = 0x076D;

    // A 600 x 400 mm idle controller with the family's first key.
    explicit FakeXorDspController(Personality personality);
    ~FakeXorDspController();
    FakeXorDspController(const FakeXorDspController&) = delete;
    FakeXorDspController& operator=(const FakeXorDspController&) = delete;

    // The port on 127.0.0.1, 0 when it could not listen.
    quint16 listenUdp();

    Personality personality() const { return kind; }
    void setKey(quint8 key);
    void setRegister(quint16 reg, qint32 value);
    // Silent: nothing is answered (packets are still recorded).
    void setSilent(bool silent);

    // Every packet as it arrived (masked), in order.
    QList<QByteArray> packets() const;
    // The plain bytes of the packets that unmasked with the controller's key.
    QList<QByteArray> commands() const;
    void clearRecord();

private:
    friend class FakeXorDspControllerCore;

    // The reply to one unmasked packet, before the reply masking.
    QByteArray answer(const QByteArray& plain) const;

    const Personality kind;
    QThread thread;
    std::unique_ptr<FakeXorDspControllerCore> core; // lives in thread
    mutable QMutex mutex; // guards the fields below
    quint8 key;
    QMap<quint16, qint32> registers;
    bool silent = false;
    QList<QByteArray> received;
    QList<QByteArray> plainCommands;
};
