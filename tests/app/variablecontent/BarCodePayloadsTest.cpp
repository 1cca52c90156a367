#include "variablecontent/BarCodePayloads.h"

#include <gtest/gtest.h>

namespace {

TEST(BarCodePayloads, WifiNetworksRoundTripWithTheirSeparatorsEscaped)
{
    struct Case {
        WifiNetwork network;
        const char* payload;
    };
    const Case cases[] = {
        {{"Home", "pw1", WifiNetwork::Wpa, false}, "WIFI:S:Home;P:pw1;T:WPA;;"},
        {{"Home", "", WifiNetwork::Wep, true}, "WIFI:S:Home;T:WEP;H:true;;"},
        {{"", "secret", WifiNetwork::Wpa, false}, "WIFI:S:;P:secret;T:WPA;;"},
        {{"a;b", "p:w", WifiNetwork::Wpa, false}, "WIFI:S:a\\;b;P:p\\:w;T:WPA;;"},
        {{"x,\"y\"", "back\\slash;", WifiNetwork::Wpa, false}, "WIFI:S:x\\,\\\"y\\\";P:back\\\\slash\\;;T:WPA;;"},
        {{"Caf\u00e9", "\u00fcber", WifiNetwork::Wpa, false}, "WIFI:S:Caf\u00e9;P:\u00fcber;T:WPA;;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wifiPayload(c.network), QByteArray(c.payload));
        WifiNetwork read;
        ASSERT_TRUE(parseWifiPayload(c.payload, read)) << c.payload;
        EXPECT_EQ(read.ssid, c.network.ssid) << c.payload;
        EXPECT_EQ(read.password, c.network.password) << c.payload;
        EXPECT_EQ(read.auth, c.network.auth) << c.payload;
        EXPECT_EQ(read.hidden, c.network.hidden) << c.payload;
    }
    // An open network leaves out the password it was given.
    EXPECT_EQ(wifiPayload({"Home", "pw1", WifiNetwork::NoPassword, false}), QByteArray("WIFI:S:Home;T:nopass;;"));
    EXPECT_TRUE(wifiPayload({}).isEmpty());
}

TEST(BarCodePayloads, ParsingKeepsAbsentFieldsAndRefusesOtherContents)
{
    WifiNetwork network{"kept", "kept too", WifiNetwork::Wep, true};
    ASSERT_TRUE(parseWifiPayload("WIFI:S:New;;", network));
    EXPECT_EQ(network.ssid, QStringLiteral("New"));
    EXPECT_EQ(network.password, QStringLiteral("kept too"));
    EXPECT_EQ(network.auth, WifiNetwork::Wep);
    EXPECT_FALSE(parseWifiPayload("MECARD:N:a,b;;", network));
    EXPECT_EQ(network.ssid, QStringLiteral("New"));

    ContactCard card;
    card.note = QStringLiteral("kept");
    ASSERT_TRUE(parseContactPayload("MECARD:N:Doe\\, Jr.,Ann;URL:http\\://x;;", card));
    EXPECT_EQ(card.lastName, QStringLiteral("Doe, Jr."));
    EXPECT_EQ(card.firstName, QStringLiteral("Ann"));
    EXPECT_EQ(card.url, QStringLiteral("http://x"));
    EXPECT_EQ(card.note, QStringLiteral("kept"));
    EXPECT_FALSE(parseContactPayload("WIFI:S:a;;", card));
}

TEST(BarCodePayloads, ContactCardsListTheirFieldsInOrder)
{
    struct Case {
        ContactCard card;
        const char* payload;
    };
    const Case cases[] = {
        {{"Ann", "", "", "", "", "", ""}, "MECARD:N:,Ann;;"},
        {{"", "Doe", "", "", "", "", ""}, "MECARD:N:Doe,;;"},
        {{"", "", "Main St; 1", "123", "a@b.c", "Co", "https://e.org"},
         "MECARD:ADR:Main St\\; 1;TEL:123;EMAIL:a@b.c;NOTE:Co;URL:https\\://e.org;;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contactPayload(c.card), QByteArray(c.payload));
        ContactCard read;
        ASSERT_TRUE(parseContactPayload(c.payload, read));
        EXPECT_EQ(contactPayload(read), QByteArray(c.payload)) << "read back as written";
    }
    EXPECT_TRUE(contactPayload({}).isEmpty());
}

} // namespace
