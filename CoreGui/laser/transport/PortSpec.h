#pragma once

#include <QList>
#include <QString>

// A USB id filter: product id in the low 16 bits, vendor id in the high 16 bits;
// a half that is 0 matches any id.
constexpr quint32 usbIdFilter(quint16 productId, quint16 vendorId)
{
    return quint32(productId) | (quint32(vendorId) << 16);
}

// How the pairs of a port specification are read: serial transports accept
// "0x" hexadecimal numbers; the direct-USB kinds read decimal only, and the
// libusb kind also takes the first two parts of a longer piece.
enum class PortSpecStyle { Serial, Ftdi, LibUsb };

// A parsed port specification: either a device name (no ":" in the text) or a
// list of allowed USB id filters ("product:vendor" pairs separated by ",").
struct PortSpec {
    bool isName = false;
    QString name;
    QList<quint32> allowedIds;
};

PortSpec parsePortSpec(const QString& text, PortSpecStyle style);

// Drops leading zeros of each dotted part ("192.168.001.010" -> "192.168.1.10").
QString normalizeDottedAddress(const QString& text);
