#include "laser/transport/ConnectionType.h"

#include <gtest/gtest.h>

TEST(ConnectionType, RegistryEntriesByKind)
{
    struct Case {
        int kind;
        const char* name;
        const char* display;
        const char* icon;
    } cases[] = {
        {0, "Serial", "Serial/USB", ":/res/icons/usb-off-128.png"},
        {1, "CDM", "Packet/USB", ":/res/icons/usb-off-128.png"},
        {2, "UDP", "Ethernet or Wifi/UDP", ":/res/icons/ethernet-off-128.png"},
        {3, "TCP", "Ethernet or Wifi/TCP", ":/res/icons/ethernet-off-128.png"},
        {4, "TCP_R", "Corvane Bridge", ":/res/icons/qv_bridge-128.png"},
        {5, "TCP_PK", "Ethernet or Wifi/TCP Ruida", ":/res/icons/ethernet-off-128.png"},
        {6, "LibUSB", "USB", ":/res/icons/usb-off-128.png"},
        {8, "HTTP", "Ethernet or Wifi/HTTP", ":/res/icons/ethernet-off-128.png"},
        {11, "None", "None", ":/res/icons/ban-128.png"},
    };
    for (const auto& c : cases) {
        const ConnectionType* entry = findConnectionType(c.kind);
        ASSERT_NE(entry, nullptr) << c.kind;
        EXPECT_EQ(entry->kind, c.kind);
        EXPECT_EQ(entry->storedName(), QString::fromLatin1(c.name));
        EXPECT_EQ(entry->translatedDisplayName(), QString::fromLatin1(c.display));
        EXPECT_EQ(entry->iconPath(), QString::fromLatin1(c.icon));
    }
    for (int unused : {-1, 7, 9, 10, 12})
        EXPECT_EQ(findConnectionType(unused), nullptr) << unused;
}
