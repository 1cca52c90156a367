#pragma once

#include "laser/transport/Connection.h"

// The transport of device kinds that reach their controller without one of
// ours (for example through the controller maker's own library): never connects.
class Connection_None : public Connection
{
    Q_OBJECT
public:
    ConnectionKind GetKind() const override { return ConnectionKind::None; }
    bool IsConnected() override { return false; }
    bool Connect(int) override { return false; }
    void Open() override {}
    void Reset() override {}
    qint64 Send(const char*, int) override { return 0; }
    using Connection::Send;
    bool Receive(QByteArray&) override { return false; }
    bool ReadLine(QByteArray&) override { return false; }
};
