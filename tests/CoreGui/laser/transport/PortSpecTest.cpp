#include "laser/transport/PortSpec.h"

#include <gtest/gtest.h>

TEST(PortSpec, PairsGiveTheAllowedIdsInOrder)
{
    struct Case {
        const char* text;
        PortSpecStyle style;
        QList<quint32> ids;
    } cases[] = {
        {"0x5740:0x0483", PortSpecStyle::Serial, {usbIdFilter(0x5740, 0x0483)}},
        {"22336:1155", PortSpecStyle::Serial, {usbIdFilter(0x5740, 0x0483)}},
        {"24577:1027,29987:6790", PortSpecStyle::Serial, {usbIdFilter(24577, 1027), usbIdFilter(29987, 6790)}},
        {"24577:1027,bad,70000:1", PortSpecStyle::Serial, {usbIdFilter(24577, 1027)}},
        {"1:2:3,4:5", PortSpecStyle::Serial, {usbIdFilter(4, 5)}},
        {"65535:65536", PortSpecStyle::Serial, {}},
        {"0x5740:0x0483", PortSpecStyle::Ftdi, {}},
        {"1:2:3,4:5", PortSpecStyle::Ftdi, {usbIdFilter(4, 5)}},
        {"1:2:3,4:5", PortSpecStyle::LibUsb, {usbIdFilter(1, 2), usbIdFilter(4, 5)}},
    };
    for (const auto& c : cases) {
        const PortSpec parsed = parsePortSpec(QString::fromLatin1(c.text), c.style);
        EXPECT_FALSE(parsed.isName) << c.text;
        EXPECT_EQ(parsed.allowedIds, c.ids) << c.text << " style " << static_cast<int>(c.style);
    }
}

TEST(PortSpec, TextWithoutColonIsAPortName)
{
    for (const char* name : {"COM7", "ttyUSB0", "/dev/serial/by-id/usb-1a86_USB2.0-Ser_-if00-port0"}) {
        const PortSpec parsed = parsePortSpec(QString::fromLatin1(name), PortSpecStyle::Serial);
        EXPECT_TRUE(parsed.isName);
        EXPECT_EQ(parsed.name, QString::fromLatin1(name));
        EXPECT_TRUE(parsed.allowedIds.isEmpty());
    }
}

TEST(PortSpec, DottedAddressLosesLeadingZeros)
{
    EXPECT_EQ(normalizeDottedAddress(QStringLiteral("192.168.001.010")), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(normalizeDottedAddress(QStringLiteral("10.0.00.000")), QStringLiteral("10.0.0.0"));
}
