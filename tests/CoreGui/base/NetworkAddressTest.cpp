#include "base/NetworkAddress.h"

#include <gtest/gtest.h>

TEST(NetworkAddress, HostNamesAndAddresses)
{
    const QString label64(64, QLatin1Char('a'));
    const QString label63(63, QLatin1Char('a'));
    // 253 and 254 characters made of valid labels.
    const QString long253 = QStringList{label63, label63, label63, QString(61, QLatin1Char('b'))}.join(QLatin1Char('.'));
    const QString long254 = long253 + QStringLiteral("b");
    struct Case {
        QString text;
        bool hostName;
        bool address;
    } cases[] = {
        {"192.168.1.10", true, true},
        {"127.0.0.1", true, true},
        {"192.168.1.256", false, false},
        {"10.0.0.01", false, false},
        {"192.168.01.1", false, false},
        {"1234.1.1.1", false, false},
        {"192.168.1.10.5", true, true}, // five labels: a host name
        {"10.0.0.1a", false, false},    // four labels mixing digits and letters
        {"a.b.c.d", true, true},
        {"laser-01.local", true, true},
        {"localhost", true, true},
        {"-laser.local", false, false},
        {"laser_.local", false, false},
        {".local", false, false},
        {"local.", false, false},
        {"a..b", false, false},
        {"", false, false},
        {label63 + ".local", true, true},
        {label64 + ".local", false, false},
        {long253, true, true},
        {long254, false, false},
        {"fe80:0:0:0:0:0:0:1", false, true},
        {"fe80::1", false, false},
        {"fe80:::::::1", false, true},
        {"fe80:0:0:0:0:0:0:g", false, false},
        {"fe80:0:0:0:0:0:0:12345", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidHostName(c.text), c.hostName) << c.text.toStdString();
        EXPECT_EQ(isValidNetworkAddress(c.text), c.address) << c.text.toStdString();
    }
    EXPECT_EQ(long253.size(), 253);
}
