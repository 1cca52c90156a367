#include "laser/gcode/DeviceDiscoveryScan.h"

#include "MessageCapture.h"
#include "PtyPair.h"
#include "PtyPeer.h"
#include "RecordingProgress.h"
#include "base/DebugLogFlag.h"
#include "laser/gcode/DeviceDiscoverySources.h"
#include "laser/transport/SerialPortExclusions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Injected lists in place of the system's.
class ListedSources : public DeviceDiscoverySources
{
public:
    QStringList ftdiDevices() override { return ftdi; }
    QList<SerialPortDescription> serialPorts() override { return ports; }
    std::optional<QList<UsbDeviceEntry>> usbDevices() override { return usb; }
    std::optional<QString> usbProductString(const UsbDeviceEntry& device) override
    {
        opened << usbDeviceLocation(device.index, device.address);
        return product;
    }

    QStringList ftdi;
    QList<SerialPortDescription> ports;
    std::optional<QList<UsbDeviceEntry>> usb = QList<UsbDeviceEntry>();
    std::optional<QString> product = QStringLiteral("TopWisdom 6442");
    QStringList opened; // devices whose product string was read
};

SerialPortDescription port(const QString& name, quint16 vendor, quint16 product)
{
    SerialPortDescription p;
    p.name = name;
    p.systemLocation = "/dev/" + name;
    p.vendorId = vendor;
    p.productId = product;
    return p;
}

UsbDeviceEntry usbDevice(int index, int address, quint16 vendor, quint16 product)
{
    return {index, 1, address, vendor, product};
}

// Probes that record each call ("kind location argument") and answer as told.
class RecordedProbes
{
public:
    DiscoveryProbes table()
    {
        DiscoveryProbes probes;
        probes.ruida = [this](auto&, const QString& location, bool ftdi) {
            return record(QStringLiteral("ruida %1 %2").arg(location).arg(int(ftdi)));
        };
        probes.topWisdom = [this](auto&, const QString& location, const QString& product, bool usb) {
            return record(QStringLiteral("topwisdom %1 '%2' %3").arg(location, product).arg(int(usb)));
        };
        probes.serialGCode = [this](auto&, const QString& location, int hint, ProgressReporter*, int) {
            return record(QStringLiteral("gcode %1 %2").arg(location).arg(hint));
        };
        probes.kqwFiber = [this](auto&) { return record(QStringLiteral("kqw")); };
        probes.ezCad3 = [this](auto&, const QString& location) { return record("ezcad3 " + location); };
        probes.jczFiber = [this](auto&, const QString& location) { return record("jcz " + location); };
        probes.trocen = [this](auto&, const QString& location) { return record("trocen " + location); };
        return probes;
    }

    bool record(const QString& call)
    {
        calls << call;
        return answers.value(call, false);
    }

    QStringList calls;
    QMap<QString, bool> answers; // calls that find a device
};

class DiscoveryScan : public ::testing::Test
{
protected:
    QStringList scan()
    {
        runDeviceDiscoveryScan(results, sources, probes.table());
        return probes.calls;
    }

    ListedSources sources;
    RecordedProbes probes;
    QList<DiscoveredDevice> results;
};

} // namespace

TEST_F(DiscoveryScan, NothingAttachedRunsTheProgressFromZeroToSix)
{
    RecordingProgressFactory progress;
    results.append(DiscoveredDevice()); // a previous run's result goes
    EXPECT_TRUE(scan().isEmpty());
    EXPECT_TRUE(results.isEmpty());
    ASSERT_EQ(progress.logs.size(), 1);
    const ProgressLog& log = *progress.logs.first();
    EXPECT_FALSE(log.request.cancellable);
    EXPECT_EQ(log.ranges, (QList<QPair<int, int>>{{0, 4}}));
    EXPECT_EQ(log.values, (QList<int>{0, 0, 1, 6}));
}

TEST_F(DiscoveryScan, SerialPortsAreProbedByTheirUsbIds)
{
    sources.ports = {port("ttyUSB0", 0x1A86, 0x7523), port("ttyS0", 0x1A86, 0x7523), port("ttyACM0", 0x2341, 0x0043),
                     port("ttyACM1", 0x1FC9, 0x81D9), port("ttyACM2", 0x1D50, 0x6015), port("ttyACM3", 0x0483, 0x5740),
                     port("ttyUSB1", 0x0403, 0x6001), port("ttyUSB2", 0x1234, 0x5678)};
    RecordingProgressFactory progress;
    setDebugLogFlag(true);
    MessageCapture log;
    const QStringList calls = scan();
    setDebugLogFlag(false);
    EXPECT_EQ(calls, (QStringList{"gcode /dev/ttyUSB0 1", "gcode /dev/ttyUSB0 5", // CH340: then as xTool
                                  "gcode /dev/ttyACM0 0",                         // Uno
                                  "gcode /dev/ttyACM2 2", "gcode /dev/ttyACM3 3",
                                  "ruida /dev/ttyUSB1 0", "topwisdom /dev/ttyUSB1 '' 0", "gcode /dev/ttyUSB1 0",
                                  "gcode /dev/ttyUSB2 0"}));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Uno: Probably GRBL")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Vexlar 2 / Core")));
    // ttyS0 is no USB bridge: no probe and no step of the progress.
    const ProgressLog& steps = *progress.logs.first();
    EXPECT_EQ(steps.ranges.first().second, 2 * 8 + 4);
    EXPECT_EQ(steps.values, (QList<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 2 * 8 + 6}));
}

TEST_F(DiscoveryScan, FoundDevicesEndTheirPortsProbes)
{
    sources.ports = {port("ttyUSB0", 0x1A86, 0x7523), port("ttyUSB1", 0x0403, 0x6001)};
    probes.answers = {{"gcode /dev/ttyUSB0 1", true}, {"ruida /dev/ttyUSB1 0", true}};
    EXPECT_EQ(scan(), (QStringList{"gcode /dev/ttyUSB0 1", "ruida /dev/ttyUSB1 0"}));
}

TEST_F(DiscoveryScan, RawUsbDevicesAreProbedByTheirIds)
{
    sources.ftdi = {"A12345"};
    sources.usb = QList<UsbDeviceEntry>{
        usbDevice(0, 4, 0x04B4, 0x1004), usbDevice(1, 5, 0x1FC9, 0x0083), usbDevice(2, 6, 0x1FC9, 0x201E),
        usbDevice(3, 7, 0x9588, 0x9899), usbDevice(4, 8, 0x9588, 0x9979), usbDevice(5, 9, 0x9588, 0x1234),
        usbDevice(6, 10, 0x1A86, 0x5512)};
    EXPECT_EQ(scan(), (QStringList{"ruida A12345 1", "kqw", "trocen <1|5>", "topwisdom <2|6> 'TopWisdom 6442' 1",
                                   "jcz <3|7>", "ezcad3 <4|8>"}));
    // Only the board whose product string names it is opened.
    EXPECT_EQ(sources.opened, QStringList{"<2|6>"});
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().kindName, QStringLiteral("LihuiyuLabs (Not Supported)"));
    EXPECT_EQ(results.first().description, QStringLiteral("M2 Nano"));
    EXPECT_EQ(results.first().connectionKind, 6);
    EXPECT_EQ(results.first().baudRate, 0);
    EXPECT_FALSE(results.first().supported);
}

TEST_F(DiscoveryScan, MissingProbesFindNothingAndUnreadableUsbIsSkipped)
{
    sources.ports = {port("ttyUSB0", 0x1A86, 0x7523)};
    sources.usb = std::nullopt;
    RecordingProgressFactory progress;
    runDeviceDiscoveryScan(results, sources, DiscoveryProbes());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(progress.logs.first()->values.last(), 2 + 4 + 2);
}

// The scan writes probe bytes to ports: a port the user excluded never gets one,
// while the same probe reaches a port that is not excluded.
TEST_F(DiscoveryScan, ExcludedPortNeverReceivesAByte)
{
    PtyPair excludedPair, keptPair;
    ASSERT_TRUE(excludedPair.start());
    ASSERT_TRUE(keptPair.start());
    PtyPeer excludedPeer, keptPeer;
    ASSERT_TRUE(excludedPeer.open(excludedPair.peerPath()));
    ASSERT_TRUE(keptPeer.open(keptPair.peerPath()));
    // Links named as USB bridges, so that only the exclusion keeps the probe off.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(excludedPair.devicePath(), dir.filePath("ttyUSB7")));
    ASSERT_TRUE(QFile::link(keptPair.devicePath(), dir.filePath("ttyUSB8")));
    SerialPortDescription excludedPort = port("ttyUSB7", 0x1A86, 0x7523);
    excludedPort.systemLocation = dir.filePath("ttyUSB7");
    SerialPortDescription keptPort = port("ttyUSB8", 0x1A86, 0x7523);
    keptPort.systemLocation = dir.filePath("ttyUSB8");
    sources.ports = {excludedPort, keptPort};

    SerialPortExclusions exclusions;
    exclusions.setExcludedPorts({QStringLiteral("ttyUSB7")});
    exclusions.setShowExcluded(true); // shown in lists, still never probed
    setSerialPortExclusions(&exclusions);
    DiscoveryProbes probes;
    probes.serialGCode = [](auto&, const QString& location, int, ProgressReporter*, int) {
        const int fd = ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, "$I\n", 3);
            ::close(fd);
        }
        return false;
    };
    runDeviceDiscoveryScan(results, sources, probes);
    setSerialPortExclusions(nullptr);

    EXPECT_EQ(keptPeer.readLine(2000), "$I\n");
    EXPECT_TRUE(excludedPeer.readFor(300).isEmpty());
}
