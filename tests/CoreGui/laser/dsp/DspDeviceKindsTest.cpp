#include "FakeUsbBackends.h"
#include "DspTestDrivers.h"

#include "device/UserDevice.h"
#include "laser/dsp/RuidaModels.h"
#include "laser/transport/Connection_CDM.h"
#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "laser/transport/Connection_UDP.h"
#include "laser/transport/PortSpec.h"
#include "machinehead/ToolPosition.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QList<quint32> ids(std::initializer_list<std::pair<quint16, quint16>> productVendor)
{
    QList<quint32> out;
    for (const auto& [product, vendor] : productVendor)
        out << usbIdFilter(product, vendor);
    return out;
}

} // namespace

TEST(DspDeviceKinds, AMissingNetworkTimeoutIsWrittenBackAndAPresentOneKept)
{
    struct Case {
        const char* driver;
        std::function<std::unique_ptr<Protocol>()> make;
        int written;
    };
    const Case cases[] = {
        {"Ruida", [] { return std::make_unique<Protocol_Ruida>(); }, 5000},
        {"Trocen", [] { return std::make_unique<Protocol_Trocen>(); }, 6000},
    };
    for (const Case& c : cases) {
        UserDevice record;
        std::unique_ptr<Protocol> driver = c.make();
        driver->ApplySettings(&record);
        driver->LoadDeviceSettings();
        EXPECT_EQ(record.Settings.value("NetworkTimeout").toInt(-1), c.written) << c.driver;

        UserDevice kept;
        kept.Settings.insert("NetworkTimeout", 750);
        driver->ApplySettings(&kept);
        driver->LoadDeviceSettings();
        EXPECT_EQ(kept.Settings.value("NetworkTimeout").toInt(), 750) << c.driver;
    }
    Protocol_Ruida ruida;
    UserDevice record;
    record.Settings.insert("NetworkTimeout", "300"); // a text is no number: the default stays
    ruida.ApplySettings(&record);
    ruida.LoadDeviceSettings();
    EXPECT_EQ(ruida.networkTimeoutMs(), 5000);
}

TEST(DspDeviceKinds, EachDriverSetsUpItsSerialAndUsbTransports)
{
    struct Case {
        const char* what;
        Protocol* driver;
        QString portName;
        int baud;
        QList<quint32> allowed;
    };
    Protocol_Ruida ruida;
    Protocol_Topwisdom topwisdom;
    Protocol_Trocen trocen;
    const Case cases[] = {
        {"Ruida, no port yet", &ruida, {}, 115200, ids({{0x6001, 0x0403}, {0xA4A7, 0x0525}})},
        {"Ruida, the user's port", &ruida, "/dev/ttyUSB1", 115200, {}},
        {"TopWisdom, no port yet", &topwisdom, {}, 19200, ids({{0x6001, 0x0403}})},
        {"TopWisdom, the user's port", &topwisdom, "/dev/ttyUSB1", 19200, {}},
        {"Trocen keeps the baud rate", &trocen, {}, 38400, ids({{0x6001, 0x0403}})},
    };
    for (const Case& c : cases) {
        Connection_Serial_Sync serial;
        serial.setBaudRate(38400);
        if (!c.portName.isEmpty())
            serial.setPortSpec(c.portName);
        c.driver->LoadConnectionSettings(&serial);
        const SerialSettings s = serial.settings();
        EXPECT_EQ(s.baudRate, c.baud) << c.what;
        EXPECT_TRUE(s.hardwareFlow) << c.what;
        EXPECT_TRUE(s.enableDtr) << c.what;
        EXPECT_EQ(s.portName, c.portName) << c.what;
        EXPECT_EQ(s.allowedIds, c.allowed) << c.what;
        c.driver->LoadConnectionSettings(nullptr);
    }
    EXPECT_TRUE(ruida.magicProbePending());
    EXPECT_TRUE(topwisdom.keyProbePending());
    EXPECT_EQ(topwisdom.replyOffset(), 0);

    auto usb = std::make_shared<FakeUsbRecord>();
    Connection_LibUSB topwisdomUsb(std::make_unique<FakeUsbBackend>(usb));
    topwisdom.LoadConnectionSettings(&topwisdomUsb);
    EXPECT_EQ(topwisdomUsb.allowedIds(), ids({{8222, 8137}}));
    EXPECT_EQ(topwisdomUsb.outEndpoint(), 0x02);
    EXPECT_EQ(topwisdomUsb.inEndpoint(), 0x82);
    EXPECT_EQ(topwisdom.replyOffset(), 0);

    Connection_LibUSB trocenUsb(std::make_unique<FakeUsbBackend>(usb));
    trocen.LoadConnectionSettings(&trocenUsb);
    EXPECT_EQ(trocenUsb.allowedIds(), ids({{133, 8137}, {131, 8137}}));
    EXPECT_EQ(trocen.replyOffset(), 0) << "USB replies carry no header";
    EXPECT_TRUE(trocen.keyProbePending());
    Connection_UDP datagrams;
    trocen.LoadConnectionSettings(&datagrams);
    EXPECT_EQ(trocen.replyOffset(), 4) << "datagram replies carry a header of four bytes";

    auto ftdi = std::make_shared<FakeFtdiRecord>();
    Connection_CDM ruidaFtdi(std::make_unique<FakeFtdiBackend>(ftdi));
    ruida.LoadConnectionSettings(&ruidaFtdi);
    EXPECT_EQ(ruidaFtdi.allowedIds(), ids({{0x6001, 0x0403}, {0xA4A7, 0x0525}}));
    for (Protocol* driver : {static_cast<Protocol*>(&ruida), static_cast<Protocol*>(&topwisdom),
                             static_cast<Protocol*>(&trocen)})
        driver->LoadConnectionSettings(nullptr);
}

TEST(DspDeviceKinds, PortsAndUsbIdsOfTheKinds)
{
    Protocol_Ruida ruida;
    setUpRuidaKind(ruida);
    Protocol_Ruida zhiYuan;
    setUpZhiYuanKind(zhiYuan);
    Protocol_Topwisdom topwisdom;
    Protocol_Trocen trocen;
    quint16 local = 0, controller = 0, tcp = 0;
    ASSERT_TRUE(ruida.GetUDPPorts(local, controller));
    EXPECT_EQ(std::pair(local, controller), std::pair(quint16(40200), quint16(50200)));
    ASSERT_TRUE(zhiYuan.GetUDPPorts(local, controller));
    EXPECT_EQ(std::pair(local, controller), std::pair(quint16(40200), quint16(26214)));
    ASSERT_TRUE(zhiYuan.GetTCPPort(tcp));
    EXPECT_EQ(tcp, 26214);
    ASSERT_TRUE(trocen.GetUDPPorts(local, controller));
    EXPECT_EQ(std::pair(local, controller), std::pair(quint16(2031), quint16(2027)));
    EXPECT_FALSE(topwisdom.GetUDPPorts(local, controller));
    ASSERT_TRUE(topwisdom.GetTCPPort(tcp));
    EXPECT_EQ(tcp, 222);
    EXPECT_FALSE(trocen.GetTCPPort(tcp));

    QList<quint32> usb;
    ruida.GetUsbIds(usb);
    EXPECT_EQ(usb, (QList<quint32>{0x04036001, 0x0525A4A7}));
    usb.clear();
    topwisdom.GetUsbIds(usb);
    EXPECT_EQ(usb, (QList<quint32>{0x04036001, 0x1FC9201E}));
    usb.clear();
    trocen.GetUsbIds(usb);
    EXPECT_EQ(usb, (QList<quint32>{0x1FC90085, 0x1FC90083}));

    EXPECT_EQ(ruida.GetFileTypeName(), "RD file");
    EXPECT_EQ(ruida.GetJobFileExtensions(), QStringList{"rd"});
    EXPECT_EQ(zhiYuan.GetFileTypeName(), "ZY file");
    EXPECT_EQ(zhiYuan.GetJobFileExtensions(), QStringList{"zy"});
}

// The answers that decide what the program offers for these controllers.
TEST(DspDeviceKinds, CapabilityAnswers)
{
    Protocol_Ruida ruida;
    Protocol_Topwisdom topwisdom;
    Protocol_Trocen trocen;
    struct Row {
        const char* query;
        std::function<bool(Protocol&)> ask;
        bool ruida, topwisdom, trocen;
    };
    const Row rows[] = {
        {"IsRuidaDevice", [](Protocol& p) { return p.IsRuidaDevice(); }, true, false, false},
        {"HasMachineSettings", [](Protocol& p) { return p.HasMachineSettings(); }, true, true, true},
        {"CanReadMotionParams", [](Protocol& p) { return p.CanReadMotionParams(); }, true, false, true},
        {"SupportsUserOrigin", [](Protocol& p) { return p.SupportsUserOrigin(); }, false, true, true},
        {"SupportsNegativeZ", [](Protocol& p) { return p.SupportsNegativeZ(); }, false, true, true},
        {"SupportsFocus", [](Protocol& p) { return p.SupportsFocus(); }, true, false, false},
        {"SupportsStartEndPause", [](Protocol& p) { return p.SupportsStartEndPause(); }, true, false, false},
        {"SupportsNetworkTimeout", [](Protocol& p) { return p.SupportsNetworkTimeout(); }, true, false, true},
        {"SupportsStartFromModes", [](Protocol& p) { return p.SupportsStartFromModes(); }, true, true, false},
        {"SupportsRotary", [](Protocol& p) { return p.SupportsRotary(); }, true, false, false},
        {"SupportsContinuousJog", [](Protocol& p) { return p.SupportsContinuousJog(); }, true, true, false},
        {"CanContinuousJogZ", [](Protocol& p) { return p.CanContinuousJogZ(); }, true, true, false},
        {"CanContinuousJogAny", [](Protocol& p) { return p.CanContinuousJogAny(); }, true, true, false},
        {"CanJogZ", [](Protocol& p) { return p.CanJogZ(); }, true, true, true},
        {"StoresStepLength", [](Protocol& p) { return p.StoresStepLength(); }, true, true, true},
        {"SupportsZFocusOffset", [](Protocol& p) { return p.SupportsZFocusOffset(); }, false, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.ask(ruida), r.ruida) << r.query;
        EXPECT_EQ(r.ask(topwisdom), r.topwisdom) << r.query;
        EXPECT_EQ(r.ask(trocen), r.trocen) << r.query;
    }
    EXPECT_EQ(ruida.GetJogCoordinateMode(1.0f), OriginWork);
    EXPECT_EQ(trocen.GetJogCoordinateMode(1.0f), OriginRelative);
    EXPECT_EQ(ruida.GetDeviceName(), "Ruida");
    EXPECT_EQ(topwisdom.GetDeviceName(), "TopWisdom");
    EXPECT_EQ(trocen.GetDeviceName(), "Trocen-AWC");
    EXPECT_EQ(ruida.GetJobProgress(), -1.0f);
    EXPECT_FALSE(ruida.IsReady());
    EXPECT_FALSE(ruida.CanSend()) << "no transport";
}

TEST(RuidaModels, TheModelNumberDecidesLasersClassesAndRotary)
{
    struct Case {
        int model;
        int lasers;
        bool rdc, rdcNew, uRotary;
    };
    const Case cases[] = {
        {0, 2, false, false, false},  {1, 2, false, false, false}, {2, 1, false, false, false},
        {3, 2, true, false, false},   {6, 2, true, true, true},    {11, 6, true, true, false},
        {12, 1, true, false, false},  {14, 1, true, true, false},  {17, 1, true, false, false},
        {20, 2, true, true, true},    {21, 1, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruidaLaserCount(c.model), c.lasers) << c.model;
        EXPECT_EQ(ruidaIsRdcClass(c.model), c.rdc) << c.model;
        EXPECT_EQ(ruidaIsRdcNewClass(c.model), c.rdcNew) << c.model;
        EXPECT_EQ(ruidaIsURotaryModel(c.model), c.uRotary) << c.model;
    }
    bool known = true;
    EXPECT_EQ(ruidaModelForHardwareId(qint32(0xF2390000), &known), RuidaModel::RDLC320);
    EXPECT_TRUE(known);
    EXPECT_EQ(ruidaModelForHardwareId(qint32(0x12340000), &known), RuidaModel::RDC644XG);
    EXPECT_FALSE(known);
    const QStringList names = ruidaControllerNames();
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first(), "Auto");
    EXPECT_EQ(names.mid(1, 4), (QStringList{"KT332N", "R5-DSP", "RDC5121", "RDC6332G"}));
    EXPECT_EQ(names.last(), "RDV6332M");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// The window asks by model: high air on 6, 7 and 20, the cloud controller's
// material-thickness warning on 14; other drivers have no Ruida model.
TEST(DspDeviceKinds, TheRuidaModelReachesTheWindowOnlyFromARuidaDriver)
{
    Protocol_Ruida ruida;
    setUpRuidaKind(ruida);
    ruida.setModelNumber(int(RuidaModel::RDC6640_YCloud));
    EXPECT_EQ(ruidaModelNumber(&ruida), 14);
    EXPECT_TRUE(ruidaIsGweikeCloud(&ruida));
    EXPECT_FALSE(ruidaHasHighAir(&ruida));
    ruida.setModelNumber(int(RuidaModel::RDC644XG_Korun));
    EXPECT_TRUE(ruidaHasHighAir(&ruida));
    Protocol_Trocen trocen;
    EXPECT_EQ(ruidaModelNumber(&trocen), -1);
    EXPECT_FALSE(ruidaIsGweikeCloud(nullptr));
}
