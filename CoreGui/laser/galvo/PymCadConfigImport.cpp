#include "laser/galvo/PymCadConfigImport.h"

#include "device/DeviceEntry.h"

#include <QJsonObject>

namespace {

// The program's laser types (the JCZ and Kqw numbering).
enum class PymCadLaser { Co2 = 0, Fiber = 1, UvYag = 2, Spi = 3 };

// The per-galvo settings a swapped configuration exchanges between the galvos.
constexpr const char* pymCadGalvoFactors[] = {"Sign", "Scale", "Bulge", "Skew", "Trapezoid"};

// Galvo 1 takes galvo 2's factors and galvo 2 galvo 1's; a factor the file
// gave for one galvo only moves to the other.
void swapPymCadGalvos(QJsonObject& settings)
{
    for (const char* factor : pymCadGalvoFactors) {
        const QString first = QStringLiteral("Galvo_1_") + QLatin1String(factor);
        const QString second = QStringLiteral("Galvo_2_") + QLatin1String(factor);
        const QJsonValue one = settings.take(first);
        const QJsonValue two = settings.take(second);
        if (!two.isUndefined())
            settings.insert(first, double(float(two.toDouble())));
        if (!one.isUndefined())
            settings.insert(second, double(float(one.toDouble())));
    }
}

} // namespace

PymCadConfigImport::PymCadConfigImport(const QString& configPath)
    : GalvoConfigImport(configPath, QString(), TokenSource())
{
    sectionHeader = QStringLiteral("[default]");
    mapping = pymCadConfigMapping();
}

QString PymCadConfigImport::invalidConfigMessage() const
{
    return QStringLiteral("Invalid PymCad Config!");
}

QString PymCadConfigImport::summaryHead() const
{
    return tr("<h4>Kqw/PymCad Config Summary:</h4> Click Next if settings are correct.<br/>Otherwise import "
              "another config or cancel.<ul>");
}

const QStringList& PymCadConfigImport::summaryOrder() const
{
    return pymCadSummaryOrder();
}

int PymCadConfigImport::programLaserType(int pymCadType)
{
    // The kind flags are only ever set here; the summary's laser row clears them.
    using L = PymCadLaser;
    L type = L::Fiber; // 2, and any number PymCad may add
    switch (pymCadType) {
    case 0: laserIsCO2 = true; type = L::Co2; break;
    case 3: laserIsFiber = laserIsMopa = true; break;
    case 4: laserIsUV = true; type = L::UvYag; break;
    case 5: laserIsFiber = true; type = L::Spi; break;
    default: laserIsFiber = true; break;
    }
    return int(type);
}

QVariant PymCadConfigImport::convertValue(const QVariant& value, const GalvoConfigMapping& row)
{
    if (row.target == "Laser_FiberType")
        return integer(value);
    if (row.target == "Laser_Type")
        return programLaserType(integer(value));
    return GalvoConfigImport::convertValue(value, row);
}

QString PymCadConfigImport::displayValue(const QVariant& value, const GalvoConfigMapping& row)
{
    const QVariant converted = convertValue(value, row);
    if (row.target == "Laser_Type")
        return laserTypeText(integer(converted));
    if (row.target == "Laser_FiberType")
        return laserIsCO2 || laserIsUV || !laserIsMopa ? QString() : QStringLiteral("MOPA");
    return displayCommon(converted, row);
}

QString PymCadConfigImport::laserTypeText(int type)
{
    QString name;
    if (PymCadLaser(type) == PymCadLaser::Co2) {
        laserIsCO2 = true;
        laserIsUV = laserIsFiber = laserIsMopa = false;
        name = QStringLiteral("CO2");
    } else if (PymCadLaser(type) == PymCadLaser::UvYag) {
        laserIsUV = true;
        laserIsCO2 = laserIsFiber = laserIsMopa = false;
        name = QStringLiteral("UV");
    } else {
        laserIsCO2 = laserIsUV = false;
        laserIsFiber = true;
        name = QStringLiteral("Fiber");
    }
    return laserTypeName(name);
}

void PymCadConfigImport::applyToDevice(DeviceEntry& device)
{
    GalvoConfigImport::applyToDevice(device);
    fixFiberType(device.settings);
    // Only a configuration that says galvo 1 is not X ("LEN_XYFLIP" not 0) swaps.
    if (device.settings.value(QLatin1String("Galvo_1_is_X")) == QJsonValue(false))
        swapPymCadGalvos(device.settings);
}

void PymCadConfigImport::fixFiberType(QJsonObject& settings) const
{
    if (laserIsMopa)
        settings.insert(QStringLiteral("Laser_FiberType"), 1);
    else if (laserIsFiber)
        settings.insert(QStringLiteral("Laser_FiberType"), 0);
}
