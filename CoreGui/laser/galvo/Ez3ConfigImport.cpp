#include "laser/galvo/Ez3ConfigImport.h"

#include "base/IniAsJson.h"
#include "base/SaturatedCast.h"
#include "device/DeviceEntry.h"
#include "laser/galvo/GalvoLaserSources.h"
#include "laser/galvo/GalvoPenDefaults.h"

#include <cmath>

namespace {

// EZCad 3's laser kinds the import accepts.
enum class Ez3LaserKind { Co2 = 0, UvYag = 1, Fiber = 2, Uv = 6 };

} // namespace

Ez3ConfigImport::Ez3ConfigImport(const QString& markCfgPath)
    : GalvoConfigImport(markCfgPath, QString(), TokenSource())
{
    penDefaultsPath = markCfgPath; // its "Default" section
    sectionHeader = QStringLiteral("[CFG]");
    mapping = ezcad3ConfigMapping();
}

QString Ez3ConfigImport::invalidConfigMessage() const
{
    return QStringLiteral("Invalid EZCad Config!");
}

void Ez3ConfigImport::afterLoad()
{
    readPenDefaults(*this);
}

QString Ez3ConfigImport::summaryHead() const
{
    return tr("<h4>EZCad Config Summary:</h4> Click Next if settings are correct.<br/>Otherwise import another "
              "config or cancel.<ul>");
}

const QStringList& Ez3ConfigImport::summaryOrder() const
{
    return ez3SummaryOrder();
}

bool Ez3ConfigImport::loadMotorsIni()
{
    QJsonObject ini;
    if (!readIniAsJson(motorsIniPath, ini)) {
        loadError = tr("it cannot be read as a Motors.ini file");
        return false;
    }
    const QJsonValue param = ini.value(QLatin1String("PARAM"));
    if (param.isObject()) {
        const QJsonObject section = param.toObject();
        useInterSoftInvert = Ez3MotorSettings::flag(section.value(QLatin1String("m_bMotorUseInterSoftInvert")));
        const QJsonValue focus = section.value(QLatin1String("m_dFocusPos"));
        focusPos = focus.isDouble() ? focus.toDouble() : 0.0;
    }
    for (int index = 0; index < int(motors.size()); ++index) {
        const QJsonValue section = ini.value(QStringLiteral("MOTOR%1").arg(index));
        if (section.isObject())
            motors[size_t(index)].read(section.toObject());
    }
    hasMotorConfig = true;
    return true;
}

QVariant Ez3ConfigImport::convertValue(const QVariant& value, const GalvoConfigMapping& row)
{
    const QByteArray& target = row.target;
    const float v = float(number(value));
    if (target == "Laser_FiberType")
        return galvolaser::mappedOr(galvolaser::ezcad3FiberSourceMap(), integer(value));
    if (target == "Laser_Type")
        return galvolaser::mappedOr(galvolaser::ezcad3LaserKindMap(), integer(value));
    if (target == "Galvo_1_Scale" || target == "Galvo_2_Scale")
        return v; // per cent, as EZCad 3 gives it
    if (target == "Galvo_1_Sign" || target == "Galvo_2_Sign")
        return v != 0.0f ? 1.0f : -1.0f;
    if (target == "Laser_ChangePulseWidthDelay")
        return v * 1000.0f;
    if (target == "Galvo_1_is_X")
        return integer(value) == 1;
    if (target == "DoorProtectBitHigh")
        return v != 0.0f; // the one level EZCad 3 stores as active high
    return GalvoConfigImport::convertValue(value, row);
}

QString Ez3ConfigImport::displayValue(const QVariant& value, const GalvoConfigMapping& row)
{
    const QVariant converted = convertValue(value, row);
    if (row.target == "Laser_Type")
        return laserKindText(integer(converted));
    if (row.target == "Laser_FiberType")
        return laserIsCO2 || laserIsUV ? QString()
                                       : fiberSourceText(integer(converted), galvolaser::ezcad3FiberSourceNames(),
                                                         galvolaser::ezcad3FiberSourceSupported());
    if (row.target == "EnableCorFile")
        return yesNo(truth(converted));
    return displayCommon(converted, row);
}

QString Ez3ConfigImport::laserKindText(int kind)
{
    using K = Ez3LaserKind;
    const auto given = K(kind);
    if (given != K::Co2 && given != K::UvYag && given != K::Fiber && given != K::Uv)
        return invalidLaserType();
    laserIsCO2 = given == K::Co2;
    laserIsUV = given == K::UvYag || given == K::Uv;
    return laserTypeName(galvolaser::ezcad3LaserKindNames().value(kind));
}

QString Ez3ConfigImport::summaryAfterList()
{
    if (!hasMotorConfig)
        return {};
    QString section = tr("<h4>Motor Configuration (Motors.ini):</h4><ul>");
    for (int index = 0; index < int(motors.size()); ++index)
        section += motors[size_t(index)].summaryLine(index, ez3MotorNames().at(index));
    return section + QStringLiteral("</ul>\n");
}

void Ez3ConfigImport::applyValue(const QVariant& value, const GalvoConfigMapping& row, DeviceEntry& device)
{
    // EZCad 3's correction-file switch is written as it stands.
    if (row.target == "EnableCorFile") {
        device.settings.insert(row.targetText(), truth(convertValue(value, row)));
        return;
    }
    GalvoConfigImport::applyValue(value, row, device);
}

void Ez3ConfigImport::applyToDevice(DeviceEntry& device)
{
    GalvoConfigImport::applyToDevice(device);
    if (hasMotorConfig)
        writeMotors(device.settings);
}

void Ez3ConfigImport::writeMotors(QJsonObject& settings) const
{
    for (int index = 0; index < int(motors.size()); ++index)
        motors[size_t(index)].write(settings, index);
    settings.insert(QStringLiteral("hasMotorConfig"), true);
    settings.insert(QStringLiteral("motorCount"), int(motors.size()));
    settings.insert(QStringLiteral("useInterSoftInvert"), useInterSoftInvert);
    settings.insert(QStringLiteral("FocusPos"), double(saturatedFloat(std::abs(focusPos))));
    // The board outputs of the rotary and the two external axes.
    settings.insert(QStringLiteral("rotaryWireAxis"), 4);
    settings.insert(QStringLiteral("external0_WireAxis"), 4);
    settings.insert(QStringLiteral("external1_WireAxis"), 2);
}
