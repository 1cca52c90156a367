#include "machine/PortChoices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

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

// Stand-ins for two bridges' device files in a folder of real links, as the
// system keeps them under /dev/serial/by-id: each link is listed after the
// port it leads to; a port filtered out takes its link with it, a dangling
// link is left out.
TEST(PortChoices, StableLinksFollowThePortTheyLeadTo)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    ASSERT_TRUE(QDir(dev.path()).mkpath(QStringLiteral("serial/by-id")));
    const QString byId = dev.filePath(QStringLiteral("serial/by-id"));
    QList<SerialPortDescription> system;
    for (const auto& [name, vendor] : {std::pair{"ttyUSB0", Ch340Vendor}, std::pair{"ttyUSB1", quint16(0x0403)}}) {
        SerialPortDescription bridge = port(name, vendor, 1);
        bridge.systemLocation = dev.filePath(bridge.name);
        QFile device(bridge.systemLocation);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        system.append(bridge);
    }
    const QString ftdi = byId + QStringLiteral("/usb-FTDI_FT232R_A10K3Z-if00-port0");
    const QString ch340 = byId + QStringLiteral("/usb-1a86_USB_Serial-if00-port0");
    ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB1"), ftdi));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB0"), ch340));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB9"), byId + QStringLiteral("/usb-Unplugged-if00")));

    const QList<SerialPortLink> links = serialPortLinks(byId);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).path, ch340);
    EXPECT_EQ(links.at(0).target, QFileInfo(system.at(0).systemLocation).canonicalFilePath());
    EXPECT_EQ(ports(serialPortChoices(system, {}, true, QString(), links)),
              QStringList({"(Auto)", "ttyUSB0", ch340, "ttyUSB1", ftdi}));
    const quint32 onlyCh340 = quint32(Ch340Vendor) << 16;
    EXPECT_EQ(ports(serialPortChoices(system, {onlyCh340}, true, ftdi, links)),
              QStringList({"(Auto)", "ttyUSB0", ch340, ftdi}))
        << "a remembered link of a filtered port stays as a remembered path";
    EXPECT_TRUE(serialPortLinks(dev.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(PortChoices, HeadEntriesCarryUntranslatedPortTexts)
{
    EXPECT_TRUE(isHeadPortText(autoPortChoice().port));
    EXPECT_TRUE(isHeadPortText(choosePortChoice().port));
    EXPECT_FALSE(isHeadPortText(QStringLiteral("ttyUSB0")));
    EXPECT_EQ(ports(ftdiPortChoices({QStringLiteral("A10K3Z")}, false)), QStringList({"(Choose)", "A10K3Z"}));
}

} // namespace
