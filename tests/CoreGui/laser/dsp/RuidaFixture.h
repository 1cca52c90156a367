#pragma once

#include "DspTestDrivers.h"
#include "FakeRuidaController.h"
#include "PtyPair.h"

#include "device/UserDevice.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "laser/transport/Connection_UDP.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QStringList>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

// What a driver told the user.
class DriverMessages : public ProtocolMsgCallback
{
public:
    void message(int level, const QString& text) override
    {
        QMutexLocker lock(&mutex);
        texts << QStringLiteral("%1: %2").arg(level).arg(text);
    }
    QStringList all() const
    {
        QMutexLocker lock(&mutex);
        return texts;
    }

private:
    mutable QMutex mutex;
    QStringList texts;
};

// A datagram port of 127.0.0.1 that was free a moment ago.
inline quint16 freeLoopbackUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The datagram link, counting what passes: the datagrams sent, and those of
// the controller taken in (received or flushed).
class CountingUdp : public Connection_UDP
{
public:
    qint64 Send(const char* bytes, int length) override
    {
        const qint64 written = Connection_UDP::Send(bytes, length);
        if (written > 0)
            ++sent;
        return written;
    }
    using Connection::Send;
    bool Receive(QByteArray& bytes) override
    {
        const bool got = Connection_UDP::Receive(bytes);
        if (got)
            ++received;
        return got;
    }
    void FlushInput() override
    {
        QByteArray dropped;
        while (Receive(dropped))
            dropped.clear();
    }

    int sent = 0;
    int received = 0;
};

// The driver's wait clock for a test: it stands still while the exchange
// with the fake is not over (a datagram not yet taken by the fake, an answer
// not yet taken in, a late reply on its way) and moves on only once it is, so
// a loaded machine can never make an answer late, while a request that gets
// no answer still runs out its wait. A guard against a hang: after a minute
// standing still it moves on anyway and says so.
class ExchangeClock
{
public:
    // Whether every request sent was taken and every answer written was taken in.
    using Settled = std::function<bool()>;
    ExchangeClock(FakeRuidaController& fake, Settled settled) : fake(fake), settled(std::move(settled))
    {
        standing.start();
    }
    qint64 now()
    {
        const bool done = over();
        if (done || standing.hasExpired(kHangGuardMs)) {
            stuck = stuck || !done;
            nowMs += kStepMs;
            standing.restart();
        }
        return nowMs;
    }
    bool stuck = false;

private:
    // Every wait of the driver is longer than a step: it looks once more after the exchange is over.
    static constexpr qint64 kStepMs = 10;
    static constexpr qint64 kHangGuardMs = 60000;
    bool over() const { return settled() && fake.faults().lateOnTheirWay() == 0; }
    FakeRuidaController& fake;
    Settled settled;
    QElapsedTimer standing;
    qint64 nowMs = 0;
};

// A Ruida driver with its device record and messages, aimed at a fake
// controller's datagram port on loopback (never the real ports).
struct RuidaOverUdp {
    explicit RuidaOverUdp(quint8 magic = 0x88) : fake(magic)
    {
        driver.setUdpPorts(freeLoopbackUdpPort(), fake.listenUdp());
        quint16 local = 0, controller = 0;
        driver.GetUDPPorts(local, controller);
        transport.setPorts(local, controller);
        transport.setTarget(QStringLiteral("127.0.0.1"));
        driver.setMsgCallback(&messages);
        driver.ApplySettings(&record);
        driver.LoadConnectionSettings(&transport);
    }
    ~RuidaOverUdp() { driver.LoadConnectionSettings(nullptr); }

    FakeRuidaController fake;
    UserDevice record;
    DriverMessages messages;
    CountingUdp transport;
    Protocol_Ruida driver;
};

// The serial link, counting the bytes sent and taken in.
class CountingSerial : public Connection_Serial_Sync
{
public:
    qint64 Send(const char* bytes, int length) override
    {
        const qint64 written = Connection_Serial_Sync::Send(bytes, length);
        sent += std::max<qint64>(written, 0);
        return written;
    }
    using Connection::Send;
    bool Receive(QByteArray& bytes) override
    {
        const qsizetype before = bytes.size();
        const bool got = Connection_Serial_Sync::Receive(bytes);
        received += bytes.size() - before;
        return got;
    }

    qint64 sent = 0;
    qint64 received = 0;
};

// A Ruida driver on a serial link to a fake 644XG over a pty pair, connected,
// its waits on the exchange's clock; the record starts after Connect.
struct ConnectedSerialRuida {
    ConnectedSerialRuida()
    {
        EXPECT_TRUE(pair.start());
        EXPECT_TRUE(fake.openPty(pair.peerPath()));
        transport.setPortSpec(pair.devicePath());
        driver.setWaitClock([this] { return exchange.now(); });
        driver.setMsgCallback(&messages);
        driver.ApplySettings(&record);
        driver.LoadConnectionSettings(&transport);
        EXPECT_TRUE(driver.Connect());
        fake.clearRecord();
    }
    ~ConnectedSerialRuida()
    {
        driver.setWaitClock(ReplyFlag::steadyClock()); // the exchange's clock goes first
        driver.LoadConnectionSettings(nullptr);
        EXPECT_FALSE(exchange.stuck) << "the exchange with the fake never ended";
    }

    PtyPair pair;
    FakeRuidaController fake;
    UserDevice record;
    DriverMessages messages;
    CountingSerial transport;
    Protocol_Ruida driver;
    ExchangeClock exchange{fake, [this] {
        return fake.ptyBytesTaken() == transport.sent && fake.ptyBytesAnswered() == transport.received;
    }};
};

// The same, connected to a controller of that hardware id on a 300 x 200 mm
// bed, with the given waits; the record of what it sent starts after Connect.
// Its waits for answers run on the exchange's clock when asked.
struct ConnectedRuida : RuidaOverUdp {
    enum class Waits { RealTime, OnTheExchange };

    explicit ConnectedRuida(qint32 hardwareId = 0x65000000, const RuidaTiming& timing = {},
                            Waits waits = Waits::RealTime)
    {
        if (waits == Waits::OnTheExchange)
            driver.setWaitClock([this] { return exchange.now(); });
        fake.setRegister(FakeRuidaController::kHardwareId, hardwareId);
        fake.setTextRegister(FakeRuidaController::kFirmwareText, "FW 1.0");
        record.Width = 300.0f;
        record.Height = 200.0f;
        driver.setTiming(timing);
        EXPECT_TRUE(driver.Connect());
        fake.clearRecord();
    }
    ~ConnectedRuida()
    {
        driver.setWaitClock(ReplyFlag::steadyClock()); // the exchange's clock goes first
        EXPECT_FALSE(exchange.stuck) << "the exchange with the fake never ended";
    }

    ExchangeClock exchange{fake, [this] {
        return fake.datagramsTaken() == transport.sent && fake.datagramsAnswered() == transport.received;
    }};

    // The commands sent that start with one of these bytes, in order.
    QList<QByteArray> sentOf(std::initializer_list<quint8> opcodes) const
    {
        QList<QByteArray> out;
        for (const QByteArray& c : fake.commands()) {
            if (std::find(opcodes.begin(), opcodes.end(), quint8(c[0])) != opcodes.end())
                out << c;
        }
        return out;
    }
};
