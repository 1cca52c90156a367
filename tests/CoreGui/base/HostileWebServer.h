#pragma once

#include "FakeCubiioServer.h"

#include <QString>
#include <QTest>

#include <memory>

// A server on loopback for the web roads' tests: "flood" floods its reply's
// header, "head" drips its status line and "body" its body, a byte at a time.
class HostileWebServer : public FakeCubiioServer
{
public:
    // The most the system's buffers of one loopback connection take here
    // (net.ipv4.tcp_rmem and tcp_wmem: 32 and 4 MiB), and the reader's read-ahead.
    static constexpr qint64 socketBuffersBytes = qint64(37) << 20;

    HostileWebServer()
    {
        setFlood("flood");
        setDrip("head", Drip::Head);
        setDrip("body", Drip::Body);
    }
    QString url(const char* path) const { return "http://" + address() + '/' + QLatin1String(path); }

    // Whether a web client whose request for "body" was just sent closes the
    // connection as it is deleted, without the event loop: the toolkit's reader
    // kept it open, its deletion waiting for its own thread.
    template <class Client>
    bool closesItsConnectionWhenDeleted(std::unique_ptr<Client> client) const
    {
        const qint64 before = drippedBytes();
        if (!QTest::qWaitFor([&] { return drippedBytes() >= before + 3; }, 20000) || openConnections() != 1)
            return false;
        client.reset();
        return waitForOpenConnections(0, 20000);
    }
};
