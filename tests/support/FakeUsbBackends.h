#pragma once

#include "laser/transport/FtdiBackend.h"
#include "laser/transport/UsbBackend.h"

#include <QMap>

#include <memory>
#include <mutex>

// A device behind the fake USB library: bulk writes reach it, bulk reads
// return what it has queued (at most the transfer's length at a time).
class FakeUsbDevice
{
public:
    virtual ~FakeUsbDevice() = default;
    virtual void bulkWritten(const QByteArray& bytes) = 0;
    // Whether the device takes a bulk write whole. One that fails it sets the
    // transfer's status and the bytes it took, and bulkWritten is not called.
    virtual bool takesBulkWrite(const QByteArray& /*bytes*/, int& /*status*/, int& /*taken*/) { return true; }
    virtual QByteArray takeReply(int maxLength) = 0;
    // A control transfer with its data bytes; ignored unless the device overrides it.
    virtual void controlTransfer(quint8 /*requestType*/, quint8 /*request*/, quint16 /*value*/, quint16 /*index*/,
                                 const QByteArray& /*data*/)
    {
    }
};

// Stand-ins for the USB libraries: scripted devices and results, and a record
// of what the transport asked for. The transport owns the fake; the test keeps
// a pointer to the record, which outlives both. The back-end holds `lock`
// through each call (the device hooks run under it), so a test on another
// thread than the transport's takes it to read or change the record.
struct FakeUsbRecord {
    std::recursive_mutex lock;
    QList<UsbDeviceEntry> devices;
    QMap<int, QString> serialNumbers; // by device index
    int openStatus = UsbSuccess;
    int claimStatus = UsbSuccess;
    QList<int> transferResults; // status per bulk transfer in turn; success when used up
    QByteArray readData;        // what a bulk read returns (without a device)
    std::shared_ptr<FakeUsbDevice> device; // when set, bulk transfers go to it

    std::optional<UsbDeviceEntry> opened;
    int listings = 0; // device lists asked for (each opening attempt asks for one)
    QList<int> writeSizes;
    int serialReads = 0;
    // --- control transfers ---
    int controlResult = 0;               // returned by every control transfer
    QList<QList<int>> controlTransfers;  // requestType, request, value, index, length, time-out
    QList<QByteArray> controlData;       // the data bytes of each control transfer
};

class FakeUsbBackend : public UsbBackend
{
public:
    explicit FakeUsbBackend(std::shared_ptr<FakeUsbRecord> record) : m_record(std::move(record)) {}

    bool ready() const override { return true; }
    std::optional<QList<UsbDeviceEntry>> listDevices(int& status) override
    {
        const std::lock_guard guard(m_record->lock);
        status = UsbSuccess;
        ++m_record->listings;
        return m_record->devices;
    }
    QString serialNumber(const UsbDeviceEntry& device) override
    {
        const std::lock_guard guard(m_record->lock);
        ++m_record->serialReads;
        return m_record->serialNumbers.value(device.index);
    }
    int open(const UsbDeviceEntry& device) override
    {
        const std::lock_guard guard(m_record->lock);
        if (m_record->openStatus == UsbSuccess)
            m_record->opened = device;
        return m_record->openStatus;
    }
    int detachKernelDriver(int) override { return UsbSuccess; }
    int claimInterface(int) override { return m_record->claimStatus; }
    int bulkTransfer(unsigned char endpoint, unsigned char* data, int length, int& transferred, unsigned int) override
    {
        const std::lock_guard guard(m_record->lock);
        const int status = m_record->transferResults.isEmpty() ? UsbSuccess : m_record->transferResults.takeFirst();
        transferred = 0;
        if (status != UsbSuccess)
            return status;
        if (m_record->device)
            return deviceTransfer(endpoint, data, length, transferred);
        if (endpoint & 0x80) {
            transferred = static_cast<int>(std::min<qsizetype>(length, m_record->readData.size()));
            std::copy_n(m_record->readData.constData(), transferred, data);
            return transferred > 0 ? UsbSuccess : UsbTimeout;
        }
        m_record->writeSizes.append(length);
        transferred = length;
        return UsbSuccess;
    }
    void close(int) override
    {
        const std::lock_guard guard(m_record->lock);
        m_record->opened.reset();
    }
    bool isOpen() const override
    {
        const std::lock_guard guard(m_record->lock);
        return m_record->opened.has_value();
    }
    QString errorText(int status) const override { return QStringLiteral("fake status %1").arg(status); }
    // --- control transfers ---
    int controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index, unsigned char* data,
                        quint16 length, unsigned int timeoutMs) override
    {
        const std::lock_guard guard(m_record->lock);
        m_record->controlTransfers.append({requestType, request, value, index, length, int(timeoutMs)});
        const QByteArray bytes = data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
        m_record->controlData.append(bytes);
        if (m_record->device)
            m_record->device->controlTransfer(requestType, request, value, index, bytes);
        return m_record->controlResult;
    }

private:
    int deviceTransfer(unsigned char endpoint, unsigned char* data, int length, int& transferred)
    {
        if (endpoint & 0x80) {
            const QByteArray reply = m_record->device->takeReply(length);
            transferred = int(reply.size());
            std::copy_n(reply.constData(), transferred, data);
            return transferred > 0 ? UsbSuccess : UsbTimeout;
        }
        m_record->writeSizes.append(length);
        const QByteArray bytes(reinterpret_cast<const char*>(data), length);
        int status = UsbSuccess;
        if (!m_record->device->takesBulkWrite(bytes, status, transferred))
            return status;
        m_record->device->bulkWritten(bytes);
        transferred = length;
        return UsbSuccess;
    }

    std::shared_ptr<FakeUsbRecord> m_record;
};

struct FakeFtdiRecord {
    QList<FtdiDeviceEntry> devices;
    int readResult = 0; // bytes of readData returned, or a negative status
    QByteArray readData;
    std::optional<int> opened;
    QByteArray written;
};

class FakeFtdiBackend : public FtdiBackend
{
public:
    explicit FakeFtdiBackend(std::shared_ptr<FakeFtdiRecord> record) : m_record(std::move(record)) {}

    std::optional<QList<FtdiDeviceEntry>> listDevices(const QList<quint32>&) override { return m_record->devices; }
    bool open(int index) override
    {
        m_record->opened = index;
        return true;
    }
    void close() override { m_record->opened.reset(); }
    bool isOpen() const override { return m_record->opened.has_value(); }
    int write(const char* bytes, int length) override
    {
        m_record->written.append(bytes, length);
        return length;
    }
    int read(char* buffer, int capacity) override
    {
        if (m_record->readResult <= 0)
            return m_record->readResult;
        const int count = std::min(capacity, m_record->readResult);
        std::copy_n(m_record->readData.constData(), count, buffer);
        return count;
    }
    QString errorText() const override { return QStringLiteral("fake FTDI error"); }

private:
    std::shared_ptr<FakeFtdiRecord> m_record;
};
