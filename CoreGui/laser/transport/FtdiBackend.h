#pragma once

#include <QList>
#include <QString>

#include <optional>

// One FTDI device as the FTDI transport sees it when it searches.
struct FtdiDeviceEntry {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString description;
};

// What the FTDI transport needs of the FTDI library: list the devices (their
// id pair and strings), open one, write, and read what is queued. The default
// uses libftdi1; tests hand the transport a fake. One back-end belongs to one
// transport and holds at most one open device. Negative results are failures.
class FtdiBackend
{
public:
    virtual ~FtdiBackend() = default;

    // The FTDI devices present, plus those with the given extra id pairs
    // (product in the low 16 bits, vendor in the high); empty optional when
    // the list cannot be made.
    virtual std::optional<QList<FtdiDeviceEntry>> listDevices(const QList<quint32>& extraIds) = 0;
    // Opens the device at `index` of the last list.
    virtual bool open(int index) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes written, or a negative status.
    virtual int write(const char* bytes, int length) = 0;
    // Bytes read from what is queued (waits only a short read time-out), or a negative status.
    virtual int read(char* buffer, int capacity) = 0;
    virtual QString errorText() const = 0;
};
