#include "laser/transport/PortSpec.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"
#include "laser/transport/SerialPortSearch.h"
#include "laser/transport/UsbDeviceList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
SerialPortDescription port(const char* name, quint16 productId, quint16 vendorId)
{
    SerialPortDescription p;
    p.name = QString::fromLatin1(name);
    p.systemLocation = QStringLiteral("/dev/") + p.name;
    p.productId = productId;
    p.vendorId = vendorId;
    return p;
}

QStringList names(const QList<SerialPortDescription>& ports)
{
    QStringList out;
    for (const auto& p : ports)
        out.append(p.name);
    return out;
}

const quint16 kCh340Product = 0x7523, kCh340Vendor = 0x1a86;
const quint16 kFtdiProduct = 0x6001, kFtdiVendor = 0x0403;
} // namespace

TEST(PortMatchesUsbId, NeedsFittingIdsAndAUsbSerialName)
{
    struct Case {
        const char* name;
        quint32 filter;
        bool matches;
    } cases[] = {
        {"ttyUSB0", 0, true},
        {"ttyACM3", usbIdFilter(kCh340Product, kCh340Vendor), true},
        {"COM5", usbIdFilter(kCh340Product, 0), true},
        {"ttyUSB0", usbIdFilter(0, kCh340Vendor), true},
        {"ttyUSB0", usbIdFilter(kFtdiProduct, kCh340Vendor), false},
        {"ttyUSB0", usbIdFilter(0, kFtdiVendor), false},
        {"ttyS0", 0, false},   // built-in UART
        {"TTYUSB0", 0, false}, // names are case-sensitive
        {"com7", 0, false},
        {"pts/3", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portMatchesUsbId(port(c.name, kCh340Product, kCh340Vendor), c.filter), c.matches)
            << c.name << " " << std::hex << c.filter;
}

TEST(SerialPortCandidates, OnePassPerAllowedIdInListOrder)
{
    const QList<SerialPortDescription> ports = {
        port("ttyUSB0", kFtdiProduct, kFtdiVendor),
        port("ttyS0", kCh340Product, kCh340Vendor),
        port("ttyUSB1", kCh340Product, kCh340Vendor),
        port("ttyACM0", 0x5740, 0x0483),
    };
    SerialSettings settings;
    EXPECT_EQ(names(serialPortCandidates(ports, settings)), QStringList({"ttyUSB0", "ttyUSB1", "ttyACM0"}));

    settings.allowedIds = {usbIdFilter(kCh340Product, kCh340Vendor), usbIdFilter(0, kFtdiVendor)};
    EXPECT_EQ(names(serialPortCandidates(ports, settings)), QStringList({"ttyUSB1", "ttyUSB0"}));

    settings.allowedIds = {usbIdFilter(0, 0)}; // behaves like an empty list
    EXPECT_EQ(names(serialPortCandidates(ports, settings)), QStringList({"ttyUSB0", "ttyUSB1", "ttyACM0"}));
}

TEST(SerialPortCandidates, PortNameMustMatchExactlyAsWellAsTheIds)
{
    const QList<SerialPortDescription> ports = {
        port("ttyUSB0", kFtdiProduct, kFtdiVendor),
        port("ttyUSB1", kCh340Product, kCh340Vendor),
    };
    SerialSettings settings;
    settings.portName = QStringLiteral("ttyUSB1");
    EXPECT_EQ(names(serialPortCandidates(ports, settings)), QStringList({"ttyUSB1"}));
    settings.allowedIds = {usbIdFilter(0, kFtdiVendor)};
    EXPECT_TRUE(serialPortCandidates(ports, settings).isEmpty());
}

TEST(SerialPortCandidates, PortUsedLastIsTriedFirst)
{
    const QList<SerialPortDescription> ports = {
        port("ttyUSB0", kFtdiProduct, kFtdiVendor),
        port("ttyUSB1", kCh340Product, kCh340Vendor),
        port("ttyUSB2", kCh340Product, kCh340Vendor),
    };
    SerialSettings settings;
    settings.lastPortName = QStringLiteral("ttyUSB2");
    EXPECT_EQ(names(serialPortCandidates(ports, settings)), QStringList({"ttyUSB2", "ttyUSB0", "ttyUSB1"}));
}

TEST(SerialPortCandidates, DevicePathIsTheOnlyCandidate)
{
    SerialSettings settings;
    settings.portName = QStringLiteral("/dev/serial/by-id/usb-laser-if00");
    settings.allowedIds = {usbIdFilter(kCh340Product, kCh340Vendor)};
    const auto candidates = serialPortCandidates({port("ttyUSB0", kCh340Product, kCh340Vendor)}, settings);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].systemLocation, settings.portName);
}

TEST(SerialPortExclusions, LeavesOutExcludedNamesUnlessShown)
{
    SerialPortExclusions exclusions;
    const QList<SerialPortDescription> ports = {port("ttyUSB0", 1, 2), port("ttyACM0", 3, 4), port("ttyUSB1", 5, 6)};
    EXPECT_EQ(names(exclusions.filter(ports)), names(ports));
    exclusions.setExcludedPorts({QStringLiteral("ttyACM0"), QStringLiteral("ttyusb1")});
    EXPECT_EQ(names(exclusions.filter(ports)), QStringList({"ttyUSB0", "ttyUSB1"}));
    exclusions.setShowExcluded(true);
    EXPECT_EQ(names(exclusions.filter(ports)), names(ports));
}

TEST(SerialPortExclusions, MergesTheOldFileOnceAndRenamesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString legacy = folder.filePath(QStringLiteral("PortExclude.txt"));
    {
        QFile file(legacy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ttyUSB3\r\nttyS0\n\nttyACM1\n");
    }
    SerialPortExclusions exclusions(folder.path());
    exclusions.setExcludedPorts({QStringLiteral("ttyS0")});
    exclusions.migrateLegacyFile();
    EXPECT_EQ(exclusions.excludedPorts(), QStringList({"ttyS0", "ttyUSB3", "ttyACM1"}));
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_TRUE(QFile::exists(legacy + QStringLiteral(".old")));

    // A file that appears later is merged only after the list changes again.
    QFile::copy(legacy + QStringLiteral(".old"), legacy);
    exclusions.migrateLegacyFile();
    EXPECT_TRUE(QFile::exists(legacy));
    exclusions.setShowExcluded(false);
    QFile::remove(legacy + QStringLiteral(".old"));
    exclusions.migrateLegacyFile();
    EXPECT_EQ(exclusions.excludedPorts().size(), 3);
    EXPECT_FALSE(QFile::exists(legacy));
}

TEST(SerialPortExclusions, InstalledListFiltersTheSystemList)
{
    const auto all = systemSerialPorts();
    if (all.isEmpty())
        GTEST_SKIP() << "no serial ports on this system";
    SerialPortExclusions exclusions;
    exclusions.setExcludedPorts({all.first().name});
    setSerialPortExclusions(&exclusions);
    const auto listed = availableSerialPorts();
    setSerialPortExclusions(nullptr);
    EXPECT_FALSE(names(listed).contains(all.first().name));
    EXPECT_EQ(listed.size(), all.size() - 1);
}

TEST(UsbSerialPortNames, FollowsEachTtyUpToItsUsbDevice)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QDir root(sys.path());
    auto write = [&](const QString& path, const QByteArray& text) {
        root.mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    auto link = [&](const QString& target, const QString& name) {
        root.mkpath(QFileInfo(root.filePath(name)).path());
        ASSERT_TRUE(QFile::link(root.filePath(target), root.filePath(name)));
    };
    const QString usbDevice = QStringLiteral("devices/pci0000:00/usb3/3-2");
    write(usbDevice + "/busnum", "3\n");
    write(usbDevice + "/devnum", "7\n");
    root.mkpath(usbDevice + "/3-2:1.0/ttyUSB0");
    link(usbDevice + "/3-2:1.0/ttyUSB0", QStringLiteral("class/tty/ttyUSB0/device"));
    root.mkpath(QStringLiteral("devices/platform/serial8250/tty/ttyS0"));
    link(QStringLiteral("devices/platform/serial8250"), QStringLiteral("class/tty/ttyS0/device"));
    root.mkpath(QStringLiteral("class/tty/console"));

    const QHash<int, QString> ports = usbSerialPortNames(sys.path());
    EXPECT_EQ(ports.size(), 1);
    EXPECT_EQ(ports.value((3 << 8) | 7), QStringLiteral("ttyUSB0"));
}

TEST(UsbDeviceList, ListsDevicesWithIdsAndNodes)
{
    QList<UsbDeviceInfo> devices{UsbDeviceInfo{}};
    if (!enumerateUsbDevices(devices)) {
        EXPECT_TRUE(devices.isEmpty());
        GTEST_SKIP() << "no USB device list on this system";
    }
    for (const auto& device : devices) {
        EXPECT_TRUE(device.devicePath.startsWith("/dev/bus/usb/")) << device.devicePath.constData();
        if (!device.portName.isEmpty()) {
            EXPECT_TRUE(isUsbSerialPortName(QString::fromLatin1(device.portName)));
        }
    }
}
