#include "laser/galvo/JczFirmwareImage.h"

#include <QFile>

namespace {

enum class HexRecordType : int { Data = 0x00, EndOfFile = 0x01 };

bool hexError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// One line ":LLAAAATT<data>CC" into its bytes, checksum checked.
bool decodeLine(const QByteArray& line, int number, QByteArray& bytes, QString* error)
{
    if (!line.startsWith(':') || line.size() < 11 || (line.size() - 1) % 2 != 0)
        return hexError(error, QStringLiteral("line %1 is no Intel HEX record").arg(number));
    bytes = QByteArray::fromHex(line.mid(1));
    if (bytes.size() * 2 != line.size() - 1)
        return hexError(error, QStringLiteral("line %1 holds a character that is not hexadecimal").arg(number));
    if (bytes.size() != 5 + quint8(bytes[0]))
        return hexError(error, QStringLiteral("line %1: the length does not match the record").arg(number));
    quint8 sum = 0;
    for (char b : bytes)
        sum = quint8(sum + quint8(b));
    if (sum != 0)
        return hexError(error, QStringLiteral("line %1: bad checksum").arg(number));
    return true;
}

bool appendData(QList<JczFirmwareRecord>& out, int address, const QByteArray& data, int number, QString* error)
{
    if (data.isEmpty())
        return true;
    if (address + data.size() - 1 > JczFirmwareImage::maxAddress)
        return hexError(error, QStringLiteral("line %1: data beyond address 0x3FFF").arg(number));
    for (int at = 0; at < data.size(); at += JczFirmwareImage::maxTransferBytes)
        out.append({quint16(address + at), data.mid(at, JczFirmwareImage::maxTransferBytes)});
    return true;
}

} // namespace

std::optional<QList<JczFirmwareRecord>> JczFirmwareImage::parse(const QByteArray& text, QString* error)
{
    if (text.size() > maxFileBytes) {
        hexError(error, QStringLiteral("the file is larger than 64 KB"));
        return std::nullopt;
    }
    QList<JczFirmwareRecord> records;
    bool ended = false;
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QByteArray bytes;
        if (ended) {
            hexError(error, QStringLiteral("line %1 follows the end record").arg(number));
            return std::nullopt;
        }
        if (!decodeLine(line, number, bytes, error))
            return std::nullopt;
        const int type = quint8(bytes[3]);
        const int address = quint8(bytes[1]) << 8 | quint8(bytes[2]);
        if (type == int(HexRecordType::EndOfFile)) {
            ended = true;
        } else if (type != int(HexRecordType::Data)) {
            hexError(error, QStringLiteral("line %1: record type %2 is not taken").arg(number).arg(type));
            return std::nullopt;
        } else if (!appendData(records, address, bytes.mid(4, quint8(bytes[0])), number, error)) {
            return std::nullopt;
        }
    }
    if (!ended || records.isEmpty()) {
        hexError(error, ended ? QStringLiteral("the file holds no data") : QStringLiteral("the end record is missing"));
        return std::nullopt;
    }
    return records;
}

std::optional<QList<JczFirmwareRecord>> JczFirmwareImage::load(const QString& path, QString* error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        hexError(error, path.isEmpty() ? QStringLiteral("no firmware file chosen")
                                   : QStringLiteral("cannot open %1").arg(path));
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        hexError(error, QStringLiteral("the file is larger than 64 KB"));
        return std::nullopt;
    }
    return parse(file.read(maxFileBytes + 1), error);
}
