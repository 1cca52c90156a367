#include "FakeXorDspController.h"

#include "laser/dsp/DspValueEncoding.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

constexpr quint8 kTopwisdomKey = 0x63;
constexpr quint8 kTrocenKey = 0x7D;
constexpr quint8 kXorRecord = 0x01;
constexpr quint8 kXorRead = 0x00;
constexpr int kXorReadLength = 4;

QByteArray masked(QByteArray bytes, quint8 key)
{
    for (char& byte : bytes)
        byte = char(quint8(byte) ^ key);
    return bytes;
}

} // namespace

// The part that lives in the controller's thread.
class FakeXorDspControllerCore : public QObject
{
public:
    explicit FakeXorDspControllerCore(FakeXorDspController& owner) : owner(owner), udp(this) {}

    quint16 listenUdp()
    {
        if (!udp.bind(QHostAddress::LocalHost, 0))
            return 0;
        connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams())
                takeDatagram(udp.receiveDatagram());
        });
        return udp.localPort();
    }

private:
    void takeDatagram(const QNetworkDatagram& datagram)
    {
        const QByteArray data = datagram.data();
        QByteArray reply;
        {
            QMutexLocker lock(&owner.mutex);
            owner.received << data;
            const QByteArray plain = masked(data, owner.key);
            if (plain.size() < 4 || plain[0] != '\0' || plain[1] != '\0')
                return;
            owner.plainCommands << plain;
            if (owner.silent)
                return;
            reply = owner.answer(plain);
            if (owner.kind == FakeXorDspController::Personality::Trocen)
                reply = masked(reply, owner.key);
        }
        udp.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
    }

    FakeXorDspController& owner;
    QUdpSocket udp;
};

FakeXorDspController::FakeXorDspController(Personality personality)
    : kind(personality), key(personality == Personality::Trocen ? kTrocenKey : kTopwisdomKey)
{
    registers = {{kWidth, 600000}, {kHeight, 400000}, {kStatus, 0}, {kJobStatus, 0}, {kOriginMode, 0},
                 {kFirmware, 0}};
    core = std::make_unique<FakeXorDspControllerCore>(*this);
    core->moveToThread(&thread);
    thread.start();
}

FakeXorDspController::~FakeXorDspController()
{
    QMetaObject::invokeMethod(core.get(), [this] { core.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

quint16 FakeXorDspController::listenUdp()
{
    quint16 port = 0;
    QMetaObject::invokeMethod(core.get(), [&] { port = core->listenUdp(); }, Qt::BlockingQueuedConnection);
    return port;
}

QByteArray FakeXorDspController::answer(const QByteArray& plain) const
{
    const quint16 acknowledged = quint16(((quint8(plain[2]) << 8) | quint8(plain[3])) + 1);
    QByteArray reply(2, '\0');
    appendBigEndian16(reply, acknowledged);
    const bool trocen = kind == Personality::Trocen;
    const quint8 opcode = trocen ? 0xD7 : 0xD4;
    for (qsizetype at = trocen ? 4 : 2; at + kXorReadLength <= plain.size();) {
        if (quint8(plain[at]) != opcode || quint8(plain[at + 1]) != kXorRead) {
            ++at;
            continue;
        }
        const quint16 reg = quint16((quint8(plain[at + 2]) << 8) | quint8(plain[at + 3]));
        at += kXorReadLength;
        if (!registers.contains(reg))
            continue;
        reply.append(char(opcode)).append(char(kXorRecord));
        appendBigEndian16(reply, reg);
        appendPacked32(reply, registers.value(reg));
    }
    return reply;
}

void FakeXorDspController::setKey(quint8 value)
{
    QMutexLocker lock(&mutex);
    key = value;
}

void FakeXorDspController::setRegister(quint16 reg, qint32 value)
{
    QMutexLocker lock(&mutex);
    registers.insert(reg, value);
}

void FakeXorDspController::setSilent(bool value)
{
    QMutexLocker lock(&mutex);
    silent = value;
}

QList<QByteArray> FakeXorDspController::packets() const
{
    QMutexLocker lock(&mutex);
    return received;
}

QList<QByteArray> FakeXorDspController::commands() const
{
    QMutexLocker lock(&mutex);
    return plainCommands;
}

void FakeXorDspController::clearRecord()
{
    QMutexLocker lock(&mutex);
    received.clear();
    plainCommands.clear();
}
