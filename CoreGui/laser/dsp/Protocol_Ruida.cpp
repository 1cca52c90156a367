#include "laser/dsp/Protocol_Ruida.h"

#include "base/JsonValueHelpers.h"
#include "base/ProgressReporter.h"
#include "device/UserDevice.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_CDM.h"
#include "laser/transport/Connection_Serial.h"
#include "machinehead/ToolPosition.h"

#include <QCoreApplication>

namespace {

constexpr int kSerialBaudRate = 115200;
// The FTDI and the USB gadget bridges of these controllers, "product:vendor".
const char* const kUsbFilter = "24577:1027,42151:1317";
constexpr quint32 kFtdiId = 0x04036001;
constexpr quint32 kGadgetId = 0x0525A4A7;

} // namespace

Protocol_Ruida::Protocol_Ruida() = default;
Protocol_Ruida::~Protocol_Ruida() = default;

void Protocol_Ruida::setUdpPorts(quint16 local, quint16 controller)
{
    localUdpPort = local;
    controllerPort = controller;
}

void Protocol_Ruida::setFileType(const QString& name, const QStringList& extensions)
{
    fileTypeName = name;
    fileExtensions = extensions;
}

bool Protocol_Ruida::GetUDPPorts(quint16& local, quint16& controller)
{
    local = localUdpPort;
    controller = controllerPort;
    return true;
}

bool Protocol_Ruida::GetTCPPort(quint16& port)
{
    port = controllerPort;
    return true;
}

bool Protocol_Ruida::GetUsbIds(QList<quint32>& ids)
{
    ids << kFtdiId << kGadgetId;
    return true;
}

// Serial and USB links reach a controller whose magic is not known yet: the
// next Connect scans for it again.
void Protocol_Ruida::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    if (!transport)
        return;
    switch (transport->GetKind()) {
    case ConnectionKind::Serial:
        if (auto* serial = dynamic_cast<Connection_Serial*>(transport)) {
            serial->setBaudRate(kSerialBaudRate);
            serial->setHardwareFlow(true);
            serial->setEnableDtr(true);
            if (serial->settings().portName.isEmpty())
                serial->setPortSpec(QString::fromLatin1(kUsbFilter));
        }
        break;
    case ConnectionKind::CDM:
        if (auto* ftdi = dynamic_cast<Connection_CDM*>(transport); ftdi && ftdi->portName().isEmpty())
            ftdi->setPortSpec(QString::fromLatin1(kUsbFilter));
        break;
    default:
        return;
    }
    probeMagicPending = true;
}

void Protocol_Ruida::LoadDeviceSettings()
{
    UserDevice* record = device.load();
    if (!record)
        return;
    QJsonObject& keys = record->Settings;
    readJsonBool(keys, QLatin1StringView("EnableZ"), EnableZ);
    readJsonBool(keys, QLatin1StringView("RelativeZOnly"), RelativeZOnly);
    readJsonBool(keys, QLatin1StringView("OptimizeZ"), OptimizeZ);
    readJsonBool(keys, QLatin1StringView("UmbrixPolar"), UmbrixPolar);
    readJsonBool(keys, QLatin1StringView("KT332NZ_Remap"), KT332NZ_Remap);
    readJsonBool(keys, QLatin1StringView("FrameBoundsCheck"), FrameBoundsCheck);
    readJsonBool(keys, QLatin1StringView("EnableU"), EnableU);
    if (!readJsonInt(keys, QLatin1StringView("NetworkTimeout"), networkTimeout))
        writeJsonInt(keys, QLatin1StringView("NetworkTimeout"), networkTimeout);
    // A second laser only counts on a model that drives one.
    Laser2Enabled = false;
    if (GetLaserCount() > 1)
        readJsonBool(keys, QLatin1StringView("Laser2Enabled"), Laser2Enabled);
    readJsonFloat(keys, QLatin1StringView("JobStartDelay"), JobStartDelay);
    readJsonFloat(keys, QLatin1StringView("JobEndDelay"), JobEndDelay);
}

QStringList Protocol_Ruida::GetModelNames()
{
    return ruidaControllerNames();
}

QString Protocol_Ruida::GetDeviceName()
{
    return QStringLiteral("Ruida");
}

int Protocol_Ruida::GetLaserCount()
{
    return ruidaLaserCount(model);
}

int Protocol_Ruida::GetLaserOutputMask()
{
    return GetLaserCount() > 1 && Laser2Enabled ? 3 : 1;
}

bool Protocol_Ruida::RotaryAxisAllowed(int axis)
{
    return axis == (IsURotaryModel() ? 3 : 1);
}

int Protocol_Ruida::RotaryAxisUnits(int axis)
{
    return RotaryAxisAllowed(axis) ? 2 : 0;
}

bool Protocol_Ruida::SupportsRotary()
{
    return model != int(RuidaModel::RDLC320);
}

bool Protocol_Ruida::HasUAxis()
{
    return model != int(RuidaModel::RDLC320) && !remapsZToU();
}

int Protocol_Ruida::GetJogCoordinateMode(float)
{
    return OriginWork;
}

bool Protocol_Ruida::IsRdcClass() const
{
    return ruidaIsRdcClass(model);
}

bool Protocol_Ruida::IsRdcNewClass() const
{
    return ruidaIsRdcNewClass(model);
}

bool Protocol_Ruida::IsURotaryModel() const
{
    return ruidaIsURotaryModel(model);
}

void setUpRuidaKind(Protocol_Ruida& driver)
{
    driver.setFileType(QStringLiteral("RD file"), {QStringLiteral("rd")});
}

void setUpZhiYuanKind(Protocol_Ruida& driver)
{
    quint16 local = 0, controller = 0;
    driver.GetUDPPorts(local, controller);
    driver.setUdpPorts(local, Protocol_Ruida::kZhiYuanControllerPort);
    driver.setFoundTextOverride(QCoreApplication::translate("Found", "Found", "As in a device has been found") +
                                QStringLiteral(" ZY7142UV"));
    driver.setFileType(QStringLiteral("ZY file"), {QStringLiteral("zy")});
}

int ruidaModelNumber(Protocol* driver)
{
    auto* ruida = dynamic_cast<Protocol_Ruida*>(driver);
    return ruida && ruida->GetDeviceName() == QLatin1String("Ruida") ? ruida->modelNumber() : -1;
}

bool ruidaHasHighAir(Protocol* driver)
{
    const int model = ruidaModelNumber(driver);
    return model == int(RuidaModel::RDC644XG_LY) || model == int(RuidaModel::RDC644XG_LY_1Gb)
        || model == int(RuidaModel::RDC644XG_Korun);
}

bool ruidaIsGweikeCloud(Protocol* driver)
{
    return ruidaModelNumber(driver) == int(RuidaModel::RDC6640_YCloud);
}
