#include "laser/transport/PortSpec.h"

#include <QStringList>

#include <optional>

namespace {
std::optional<quint16> readId(QString text, PortSpecStyle style)
{
    int base = 10;
    if (style == PortSpecStyle::Serial && text.startsWith(QLatin1String("0x"))) {
        text = text.mid(2);
        base = 16;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, base);
    if (!ok || value >= 65536)
        return std::nullopt;
    return static_cast<quint16>(value);
}
} // namespace

PortSpec parsePortSpec(const QString& text, PortSpecStyle style)
{
    PortSpec parsed;
    if (!text.contains(QLatin1Char(':'))) {
        parsed.isName = true;
        parsed.name = text;
        return parsed;
    }
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        const bool shapeOk = parts.size() == 2 || (style == PortSpecStyle::LibUsb && parts.size() > 2);
        if (!shapeOk)
            continue;
        const auto productId = readId(parts[0], style);
        const auto vendorId = readId(parts[1], style);
        if (productId && vendorId)
            parsed.allowedIds.append(usbIdFilter(*productId, *vendorId));
    }
    return parsed;
}

QString normalizeDottedAddress(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('.'));
    for (QString& part : parts) {
        while (part.size() >= 2 && part.startsWith(QLatin1Char('0')))
            part.remove(0, 1);
    }
    return parts.join(QLatin1Char('.'));
}
