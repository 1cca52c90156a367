#include "machine/PortChoices.h"

#include <gtest/gtest.h>

namespace {

SerialPortDescription port(const char* name, quint16 vendor = 0, quint16 product = 0)
{
    SerialPortDescription description;
    description.name = QString::fromLatin1(name);
    description.systemLocation = QStringLiteral("/dev/") + description.name;
    description.vendorId = vendor;
    description.productId = product;
    return description;
}

QStringList ports(const QList<PortChoice>& choices)
{
    QStringList texts;
    for (const PortChoice& choice : choices)
        texts << choice.port;
    return texts;
}

constexpr quint16 Ch340Vendor = 0x1a86;
constexpr quint16 Ch340Product = 0x7523;

TEST(PortChoices, ListsUsbBridgesThatPassTheFiltersIdsFirst)
{
    const QList<SerialPortDescription> system = {port("ttyS0"), port("ttyACM0"),
                                                 port("ttyUSB0", Ch340Vendor, Ch340Product),
                                                 port("ttyUSB1", 0x0403, 0x6001)};
    const quint32 ch340 = quint32(Ch340Vendor) << 16 | Ch340Product;
    const quint32 anyOfVendor = quint32(0x0403) << 16;
    struct Case {
        QList<quint32> ids;
        bool autoPort;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, false, {"(Choose)", "ttyUSB0", "ttyUSB1", "ttyACM0"}},
        {{}, true, {"(Auto)", "ttyUSB0", "ttyUSB1", "ttyACM0"}},
        {{ch340}, true, {"(Auto)", "ttyUSB0"}},
        {{ch340, anyOfVendor}, false, {"(Choose)", "ttyUSB0", "ttyUSB1"}},
        {{quint32(0x1234) << 16 | 0x5678}, false, {"(Choose)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ports(serialPortChoices(system, c.ids, c.autoPort, QString())), c.expected)
            << c.expected.join(' ').toStdString();
}

TEST(PortChoices, ARememberedPortGivenByPathStaysListed)
{
    const QList<SerialPortDescription> system = {port("ttyUSB0", Ch340Vendor, Ch340Product)};
    EXPECT_EQ(ports(serialPortChoices(system, {}, true, QStringLiteral("/dev/pts/7"))),
              QStringList({"(Auto)", "ttyUSB0", "/dev/pts/7"}));
    // A remembered name that is no path and not listed any more is not invented.
    EXPECT_EQ(ports(serialPortChoices(system, {}, true, QStringLiteral("ttyUSB3"))),
              QStringList({"(Auto)", "ttyUSB0"}));
}

TEST(PortChoices, HeadEntriesCarryUntranslatedPortTexts)
{
    EXPECT_TRUE(isHeadPortText(autoPortChoice().port));
    EXPECT_TRUE(isHeadPortText(choosePortChoice().port));
    EXPECT_FALSE(isHeadPortText(QStringLiteral("ttyUSB0")));
    EXPECT_EQ(ports(ftdiPortChoices({QStringLiteral("A10K3Z")}, false)), QStringList({"(Choose)", "A10K3Z"}));
}

} // namespace
