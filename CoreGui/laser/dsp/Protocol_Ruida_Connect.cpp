// Connect: finding the controller, telling the user what it is, and reading
// its travel and lasers; and the identification that every probe ends with.
#include "laser/dsp/Protocol_Ruida.h"

#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_TCP_Relay.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr quint16 kFirmwareTextRegister = 0x057F;
constexpr quint16 kCardIdRegister = 0x0004;
constexpr quint16 kTravelXRegister = 0x0026; // µm
constexpr quint16 kTravelYRegister = 0x0036;
constexpr quint16 kLaserEnableRegister = 0x0010;
constexpr int kTextHeaderLength = 4;

} // namespace

bool Protocol_Ruida::Connect()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    LoadDeviceSettings();
    keepSettings({}, true); // another controller may answer now
    auto* relay = dynamic_cast<Connection_TCP_Relay*>(connection.load());
    if (relay && relay->bridgeMissing()) {
        reportMessage(MsgInfo, QCoreApplication::translate("RuidaProtocol", "Corvane Bridge not found"));
        return false;
    }
    if (!probeMagic()) {
        const char* text = relay ? QT_TRANSLATE_NOOP("RuidaProtocol", "No device connected to Corvane Bridge")
                                 : QT_TRANSLATE_NOOP("RuidaProtocol", "No device found");
        reportMessage(MsgInfo, QCoreApplication::translate("RuidaProtocol", text));
        qDebug() << "StartCommand failed";
        return false;
    }
    qDebug() << "StartCommand success";
    modelShortName = ruidaShortName(model);
    reportMessage(MsgInfo, foundTextOverride.isEmpty() ? ruidaFoundText(model, codec.magic()) : foundTextOverride);
    return readSetUpRegisters();
}

// The first read that fails ends the set-up; what was read before stays.
bool Protocol_Ruida::readSetUpRegisters()
{
    qint32 value = 0;
    if (!readRegister(kTravelXRegister, &value))
        return false;
    reportedTravelX = float(value) / 1000.0f;
    if (!readRegister(kTravelYRegister, &value))
        return false;
    reportedTravelY = float(value) / 1000.0f;
    if (!readRegister(0x0021) || !readRegister(0x0031) || !readRegister(kLaserEnableRegister, &value))
        return false;
    qDebug().noquote() << "Tube enable mask:" << (value & 0x3) << "forcing to 3";
    laserMask = Laser2Enabled && GetLaserCount() > 1 ? 3 : 1;
    return readRegister(0x001E) && readRegister(kCardIdRegister);
}

bool Protocol_Ruida::identify(qint32 hardwareId)
{
    ready = true;
    bool known = false;
    model = int(ruidaModelForHardwareId(hardwareId, &known));
    // An unknown controller may use another magic on the next command.
    if (!known)
        probeMagicPending = true;
    qDebug().noquote() << "Hardware: 0x" + QString::number(quint32(hardwareId), 16);
    if (!readRegister(kHardwareIdRegister) || !readRegister(kCardIdRegister))
        return false;
    if (model == int(RuidaModel::RDC644XS) && !readRegister(kCardIdRegister))
        return false;
    if (model != int(RuidaModel::RDC5121))
        return true;
    QByteArray text;
    if (!readRegisterText(kFirmwareTextRegister, text))
        return false;
    text = text.mid(kTextHeaderLength);
    if (text.endsWith('\0'))
        text.chop(1);
    qDebug().noquote() << "5121 FW Ver:" << QString::fromLatin1(text);
    combinedXYMove = false;
    return true;
}
