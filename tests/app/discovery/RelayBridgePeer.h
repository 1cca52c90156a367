#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>

// A network bridge on a loopback address, as the relay transport reaches it:
// it takes the latest TCP connection, unpacks each frame (type, 16-bit length,
// payload) into a datagram to the controller's port on 127.0.0.1, and frames
// every datagram that comes back. Served from its own thread, since the
// driver that talks through it blocks the test's thread.
class RelayBridgePeer
{
public:
    RelayBridgePeer(const QHostAddress& address, quint16 port, quint16 controllerPort)
        : address(address), port(port), controllerPort(controllerPort)
    {
        worker = std::thread([this] { serve(); });
        while (!ready.load())
            std::this_thread::yield();
    }
    ~RelayBridgePeer()
    {
        stop.store(true);
        worker.join();
    }
    bool listening() const { return listened.load(); }

private:
    void serve()
    {
        QTcpServer server;
        QUdpSocket controller;
        listened.store(server.listen(address, port) && controller.bind(QHostAddress::LocalHost, 0));
        ready.store(true);
        std::unique_ptr<QTcpSocket> link;
        QByteArray pending;
        while (!stop.load()) {
            // A transport that resets comes back on a new connection.
            if (server.waitForNewConnection(link ? 0 : 20)) {
                link.reset(server.nextPendingConnection());
                pending.clear();
            }
            if (!link)
                continue;
            if (link->waitForReadyRead(5))
                pending += link->readAll();
            while (pending.size() >= 3) {
                const int length = (quint8(pending[1]) << 8) | quint8(pending[2]);
                if (pending.size() < 3 + length)
                    break;
                controller.writeDatagram(pending.mid(3, length), QHostAddress::LocalHost, controllerPort);
                pending.remove(0, 3 + length);
            }
            controller.waitForReadyRead(1);
            while (controller.hasPendingDatagrams()) {
                QByteArray datagram(int(controller.pendingDatagramSize()), '\0');
                controller.readDatagram(datagram.data(), datagram.size());
                QByteArray frame(1, 'L');
                frame.append(char(datagram.size() >> 8));
                frame.append(char(datagram.size() & 0xFF));
                link->write(frame + datagram);
                link->flush();
            }
        }
    }

    const QHostAddress address;
    const quint16 port;
    const quint16 controllerPort;
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> listened{false};
    std::thread worker;
};
