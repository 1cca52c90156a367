#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One firmware-load transfer: a load address and 1 to 16 bytes.
struct JczFirmwareRecord {
    quint16 address = 0;
    QByteArray bytes;
};

// The firmware of a JCZ board's USB microcontroller, which the board lacks
// when it enumerates as 9588:9980. The user supplies it as an Intel HEX file
// (device key "JczFirmwareFile"); it is checked whole before a byte is sent:
// at most 64 KB of text, every record's checksum, record types 00 (data) and
// 01 (end) only, data within 0x0000-0x3FFF. Data records keep their file
// order; one longer than 16 bytes becomes several 16-byte transfers.
class JczFirmwareImage
{
public:
    static constexpr qint64 maxFileBytes = 64 * 1024;
    static constexpr int maxTransferBytes = 16;
    static constexpr int maxAddress = 0x3FFF;

    // The transfers of the file, or nothing (with the reason in `error`).
    static std::optional<QList<JczFirmwareRecord>> load(const QString& path, QString* error = nullptr);
    static std::optional<QList<JczFirmwareRecord>> parse(const QByteArray& text, QString* error = nullptr);
};
