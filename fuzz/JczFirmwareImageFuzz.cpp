#include "FuzzTarget.h"

#include "laser/galvo/JczFirmwareImage.h"

// The Intel HEX firmware a JCZ board without its own is loaded with, checked
// whole as the driver checks it before a byte is sent.
namespace {

void feed(const QByteArray& input)
{
    QString error;
    JczFirmwareImage::parse(input, &error);
}

// A record of the bytes at the address, with its length and checksum.
QByteArray hexRecord(int type, int address, const QByteArray& data)
{
    QByteArray record;
    record.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    record += data;
    quint8 sum = 0;
    for (char b : std::as_const(record))
        sum = quint8(sum + quint8(b));
    record.append(char(quint8(-sum)));
    return ':' + record.toHex().toUpper() + "\r\n";
}

QList<QByteArray> seeds()
{
    const QByteArray data = QByteArray::fromHex("02003E7581E0120100");
    return {hexRecord(0, 0x0000, data) + hexRecord(0, 0x0010, QByteArray(32, '\x5A')) + hexRecord(1, 0, {}),
            hexRecord(0, 0x3FF0, QByteArray(16, '\x01')) + hexRecord(1, 0, {}),
            hexRecord(0, 0x0100, data) + "\n\n" + hexRecord(1, 0, {}) + hexRecord(0, 0, data)};
}

} // namespace

CORVANE_FUZZ_TARGET(JczFirmwareImage, feed, seeds)
