#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <memory>
#include <optional>

class FakeRuidaControllerCore;

// A Ruida controller as its driver meets it, served from a thread of its own
// (the driver blocks the test's thread while it waits). Faces, any of them at
// once: a datagram port on 127.0.0.1 that answers each packet from its port to
// the sender's port, as a controller answers from 50200 to 40200; a pty peer
// (serial: bare command bytes, no checksum, no acknowledgements); and a TCP
// server on 127.0.0.1 (the packet kind: no checksum, acknowledged).
//
// Each datagram's checksum is checked (a bad one is counted and dropped);
// every packet is unscrambled with the controller's own magic, recorded, and
// acknowledged with the scrambled 0xCC, even one that does not decode, as a
// controller does. Register reads (DA 00 hi lo) of the register map are
// answered with the 9-byte reply DA 01 hi lo and the 5 x 7-bit value; text
// registers with DA 01 hi lo, the text and a 0x00. Writes (DA 01) set the map.
class FakeRuidaController
{
public:
    // Where the acknowledgements and replies come from, over the datagram face.
    enum class Sender {
        OwnPort,        // the controller's port, as a real one
        OtherPortOnly,  // a second port of the same host only
        OtherPortFirst, // a copy from the second port, then the real one
    };

    // Registers the identification and the set-up read.
    static constexpr quint16 kHardwareId = 0x057E;
    static constexpr quint16 kFirmwareText = 0x057F;
    static constexpr quint16 kTravelX = 0x0026;
    static constexpr quint16 kTravelY = 0x0036;
    static constexpr quint16 kLaserEnable = 0x0010;
    static constexpr quint16 kStatus = 0x0400;

    // A 644XG with the default magic, 600 x 400 mm travel, idle, laser 1 on.
    explicit FakeRuidaController(quint8 magic = 0x88);
    ~FakeRuidaController();
    FakeRuidaController(const FakeRuidaController&) = delete;
    FakeRuidaController& operator=(const FakeRuidaController&) = delete;

    // Each returns the port on 127.0.0.1, 0 when it could not listen.
    quint16 listenUdp();
    quint16 listenTcp();
    // Opens the far end of a PtyPair.
    bool openPty(const QString& peerPath);

    void setMagic(quint8 magic);
    void setRegister(quint16 reg, qint32 value);
    void setTextRegister(quint16 reg, const QByteArray& text);
    qint32 registerValue(quint16 reg) const;
    // Silent: nothing is acknowledged or answered (packets are still recorded).
    void setSilent(bool silent);
    // Acknowledges with this byte as it stands in place of the scrambled 0xCC.
    void setWrongAck(std::optional<quint8> byte);
    void setSender(Sender sender);

    // The plain command bytes of every packet, in arrival order.
    QList<QByteArray> commands() const;
    // The registers of the reads that decoded, in arrival order.
    QList<quint16> registerReads() const;
    int badChecksums() const;
    void clearRecord();
    // Waits until at least `count` packets came.
    bool waitForCommands(int count, int timeoutMs) const;

private:
    friend class FakeRuidaControllerCore;

    QThread thread;
    std::unique_ptr<FakeRuidaControllerCore> core; // lives in thread
    mutable QMutex mutex; // guards the fields below
    quint8 magic;
    QMap<quint16, qint32> registers;
    QMap<quint16, QByteArray> texts;
    bool silent = false;
    std::optional<quint8> wrongAck;
    Sender sender = Sender::OwnPort;
    QList<QByteArray> received;
    QList<quint16> reads;
    int checksumFailures = 0;
};
