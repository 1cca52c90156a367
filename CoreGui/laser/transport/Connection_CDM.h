#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/FtdiBackend.h"

#include <QList>

#include <memory>
#include <optional>

// A controller with an FTDI USB interface chip, reached without its serial
// port (kind 1, "Packet/USB"), through libftdi1 by default. Synchronous:
// every call runs on the caller's thread.
class Connection_CDM : public Connection
{
    Q_OBJECT
public:
    // Without a back-end the libftdi1 one is used.
    explicit Connection_CDM(std::unique_ptr<FtdiBackend> backend = {});
    ~Connection_CDM() override;

    ConnectionKind GetKind() const override { return ConnectionKind::CDM; }
    // A listed device matches the allowed ids or the serial number.
    bool HasDevice() override;
    void Open() override;
    bool IsConnected() override { return m_backend->isOpen(); }
    bool Connect(int /*timeoutMs*/) override;
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    // Appends what the device has queued; false when nothing came or the read failed.
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray&) override { return false; }
    void ClosePort() override { m_backend->close(); }
    void Reset() override { ClosePort(); }

    // Closes, then: a text without ":" is the device's serial number, else
    // "product:vendor" pairs (decimal) are the allowed ids (exact, no wildcard).
    void setPortSpec(const QString& text);
    QList<quint32> allowedIds() const { return m_allowedIds; }
    QString portName() const { return m_portName; }

private:
    // Index of the first listed device that matches; logs the device count.
    std::optional<int> findDevice(bool logDetails);

    std::unique_ptr<FtdiBackend> m_backend;
    QList<quint32> m_allowedIds;
    QString m_portName; // serial number accepted besides the ids
};
