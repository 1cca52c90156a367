#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/UsbBackend.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// A controller reached with bulk transfers on interface 0 (kind 6), through
// libusb by default. Synchronous: every call runs on the caller's thread.
class Connection_LibUSB : public Connection
{
    Q_OBJECT
public:
    static constexpr int kChunkSize = 4096;
    static constexpr int kReadSize = 1024;

    // Without a back-end the libusb one is used.
    explicit Connection_LibUSB(std::unique_ptr<UsbBackend> backend = {});
    ~Connection_LibUSB() override;

    ConnectionKind GetKind() const override { return ConnectionKind::LibUSB; }
    void Open() override;
    bool IsConnected() override { return m_backend->isOpen(); }
    bool Connect(int timeoutMs) override;
    // Bulk transfers of at most 4096 bytes; the bytes of the completed ones.
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    // One bulk read of up to 1024 bytes (waits up to the read time-out).
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray&) override { return false; }
    void ClosePort() override;
    void Reset() override { ClosePort(); }

    // Closes, then: a text without ":" is the device name, else "product:vendor"
    // pairs (decimal) become the allowed ids.
    void setPortSpec(const QString& text);
    // The port text the user chose: empty, a serial number, or "<index|bus.address>"
    // (the older "<index|address>" is still read when only one device matches it).
    void setPortText(const QString& text) { m_portSpec = text; }
    void setAllowedIds(const QList<quint32>& ids) { m_allowedIds = ids; }
    void setEndpoints(unsigned char out, unsigned char in);
    unsigned char outEndpoint() const { return m_outEndpoint; }
    void setWriteTimeout(unsigned int ms) { m_writeTimeoutMs = ms; }
    void setReadTimeout(unsigned int ms) { m_readTimeoutMs = ms; }
    unsigned int writeTimeout() const { return m_writeTimeoutMs; }
    unsigned int readTimeout() const { return m_readTimeoutMs; }
    unsigned char inEndpoint() const { return m_inEndpoint; }

    QList<quint32> allowedIds() const { return m_allowedIds; }
    QString deviceName() const { return m_deviceName; }
    quint16 matchedVendor() const { return m_matchedVendor; }
    quint16 matchedProduct() const { return m_matchedProduct; }

    UsbBackend& backend() { return *m_backend; }

    // --- control transfers ---
    // One control transfer on the open device with the write time-out; false
    // without an open device or when the library refused it (its text goes to
    // the debug log).
    bool controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index, unsigned char* data,
                         quint16 length);

private:
    std::optional<UsbDeviceEntry> findDevice(const QList<UsbDeviceEntry>& devices);
    bool matchesPortText(const UsbDeviceEntry& device, const QList<UsbDeviceEntry>& devices);

    std::unique_ptr<UsbBackend> m_backend;
    QList<quint32> m_allowedIds;
    QString m_portSpec;
    QString m_deviceName;
    unsigned char m_outEndpoint = 0x01;
    unsigned char m_inEndpoint = 0x81;
    quint16 m_matchedVendor = 0;
    quint16 m_matchedProduct = 0;
    unsigned int m_writeTimeoutMs = 3000;
    unsigned int m_readTimeoutMs = 500;
};

// Appends the port texts ("<index|bus.address>") of the devices that match the
// transport's allowed ids; false when the library is not ready or the device
// list cannot be read.
bool listLibUsbPorts(Connection_LibUSB& transport, QStringList& ports);

// Logs the message and the status, then the library's text for the status;
// a refused access adds how to grant it.
void logLibUsbError(const UsbBackend& backend, const char* message, int status);
