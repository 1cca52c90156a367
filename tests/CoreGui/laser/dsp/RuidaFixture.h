#pragma once

#include "DspTestDrivers.h"
#include "FakeRuidaController.h"

#include "device/UserDevice.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/transport/Connection_UDP.h"

#include <QHostAddress>
#include <QMutex>
#include <QStringList>
#include <QUdpSocket>

#include <gtest/gtest.h>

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
    Connection_UDP transport;
    Protocol_Ruida driver;
};

// The same, connected to a controller of that hardware id on a 300 x 200 mm
// bed, with the given waits; the record of what it sent starts after Connect.
struct ConnectedRuida : RuidaOverUdp {
    explicit ConnectedRuida(qint32 hardwareId = 0x65000000, const RuidaTiming& timing = {})
    {
        fake.setRegister(FakeRuidaController::kHardwareId, hardwareId);
        fake.setTextRegister(FakeRuidaController::kFirmwareText, "FW 1.0");
        record.Width = 300.0f;
        record.Height = 200.0f;
        driver.setTiming(timing);
        EXPECT_TRUE(driver.Connect());
        fake.clearRecord();
    }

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
