#pragma once

#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "FakeXorDspController.h"

#include "device/UserDevice.h"
#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_UDP.h"
#include "machinehead/ToolState.h"

#include <memory>
#include <type_traits>

// Waits of a transfer's second attempt, shortened.
inline constexpr int kShortLongWaitMs = 400;

// A TopWisdom or Trocen driver on a datagram link to the fake at 127.0.0.1,
// the link held open, its messages and head positions caught, its long waits
// shortened.
template <class Driver>
struct XorDspOverUdp {
    explicit XorDspOverUdp(FakeXorDspController::Personality personality) : fake(personality)
    {
        transport.setPorts(freeLoopbackUdpPort(), fake.listenUdp());
        transport.setTarget(QStringLiteral("127.0.0.1"));
        driver.LoadConnectionSettings(&transport);
        device.Settings.insert(QStringLiteral("NetworkTimeout"), kShortLongWaitMs);
        driver.ApplySettings(&device);
        driver.LoadDeviceSettings();
        if constexpr (std::is_base_of_v<Protocol_Topwisdom, Driver>)
            driver.setLongReplyWaitMs(kShortLongWaitMs);
        driver.setMsgCallback(&messages);
        driver.setToolState(&head);
        lock = std::make_unique<ConnectionLock>(&transport, 1000, 0);
    }
    ~XorDspOverUdp()
    {
        lock.reset();
        driver.setMsgCallback(nullptr);
        driver.ApplySettings(nullptr);
        driver.LoadConnectionSettings(nullptr);
    }

    // The plain packets (header included) the driver sent, unmasked with `key`.
    QList<QByteArray> sentWith(quint8 key) const
    {
        QList<QByteArray> plain;
        for (QByteArray packet : fake.packets()) {
            for (char& byte : packet)
                byte = char(quint8(byte) ^ key);
            plain << packet;
        }
        return plain;
    }

    FakeXorDspController fake;
    Connection_UDP transport;
    UserDevice device;
    Driver driver;
    DriverMessages messages;
    ToolState head;
    std::unique_ptr<ConnectionLock> lock;
};

inline QByteArray plainBytes(const char* text)
{
    return QByteArray::fromHex(text);
}
