#pragma once

#include "FuzzDatagramLink.h"

#include <QList>

#include <functional>

// A datagram link that passes everything to another one and keeps what
// arrived, by the packet it answered, as a FuzzDatagramLink script of raw
// datagrams: the seeders record a driver's session with the tests' fake
// controllers so.
class FuzzDatagramRecorder : public Connection
{
public:
    explicit FuzzDatagramRecorder(Connection& link) : link(link) {}

    QList<FuzzDatagramLink::Datagram> datagrams() const { return recorded; }

    ConnectionKind GetKind() const override { return link.GetKind(); }
    bool IsConnected() override { return link.IsConnected(); }
    bool Connect(int timeoutMs) override { return link.Connect(timeoutMs); }
    void Open() override { link.Open(); }
    void Reset() override { link.Reset(); }
    void FlushInput() override { link.FlushInput(); }
    void Drain(int timeoutMs) override { link.Drain(timeoutMs); }
    qint64 Send(const char* bytes, int length) override;
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray& line) override { return Receive(line); }

private:
    Connection& link;
    QList<FuzzDatagramLink::Datagram> recorded;
    bool answered = false; // the last packet has had an answer
};

// Runs the session on a datagram link to a controller's port on 127.0.0.1
// (the tests' fake controller) and gives back what arrived, as a script.
QList<FuzzDatagramLink::Datagram> recordDatagramSession(quint16 controllerPort,
                                                        const std::function<void(Connection&)>& session);
