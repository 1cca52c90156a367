#include "laser/galvo/Ez2ConfigImport.h"

#include "laser/galvo/GalvoLaserSources.h"
#include "laser/galvo/GalvoPenDefaults.h"
#include "laser/galvo/LmcCorFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum LaserType { Co2 = 0, Fiber = 1, UvYag = 2 };

// EZCAD/plug/markcfg7 gives EZCAD/PARAM/MarkParam.lib; a folder that does
// not exist is not entered.
QString penLibraryPath(const QString& configPath)
{
    QDir folder = QFileInfo(configPath).absoluteDir();
    folder.cdUp();
    folder.cd(QStringLiteral("PARAM"));
    return folder.absolutePath() + QStringLiteral("/MarkParam.lib");
}

} // namespace

Ez2ConfigImport::Ez2ConfigImport(const QString& configPath, const QString& copyFolder, TokenSource token)
    : GalvoConfigImport(configPath, copyFolder, std::move(token))
{
    penDefaultsPath = penLibraryPath(configPath);
    sectionHeader = QStringLiteral("[LMC_CFG]");
    mapping = ezcad2ConfigMapping();
}

QString Ez2ConfigImport::invalidConfigMessage() const
{
    return QStringLiteral("Invalid EZCad Config!");
}

void Ez2ConfigImport::afterLoad()
{
    readPenDefaults(*this);
}

QString Ez2ConfigImport::summaryHead() const
{
    return tr("<h4>EZCad Config Summary:</h4> Click Next if settings are correct.<br/>Otherwise import another "
              "config or cancel.<ul>");
}

const QStringList& Ez2ConfigImport::summaryOrder() const
{
    return ezcad2SummaryOrder();
}

void Ez2ConfigImport::importCorrectionFile()
{
    copyCorrectionFile(QStringLiteral("CORFILE"), QStringLiteral("ENABLECORFILE"),
                       [](const QString& path, double& fieldSize) {
                           LmcCorFile file;
                           file.setFileName(path);
                           file.checkHeader();
                           if (file.valid)
                               fieldSize = file.fieldSize;
                           return file.valid;
                       });
}

QVariant Ez2ConfigImport::convertValue(const QVariant& value, const GalvoConfigMapping& row)
{
    if (row.target == "Laser_FiberType")
        return galvolaser::mappedOr(galvolaser::ezcad2FiberSourceMap(), integer(value));
    if (row.target == "Laser_Type")
        return galvolaser::mappedOr(galvolaser::ezcad2LaserTypeMap(), integer(value));
    return GalvoConfigImport::convertValue(value, row);
}

QString Ez2ConfigImport::displayValue(const QVariant& value, const GalvoConfigMapping& row)
{
    const QVariant converted = convertValue(value, row);
    if (row.target == "Laser_Type")
        return laserTypeText(integer(converted));
    if (row.target == "Laser_FiberType")
        return laserIsCO2 || laserIsUV ? QString()
                                       : fiberSourceText(integer(converted), galvolaser::fiberSourceNames(),
                                                         galvolaser::fiberSourceSupported());
    return displayCommon(converted, row);
}

QString Ez2ConfigImport::laserTypeText(int type)
{
    if (type != Co2 && type != Fiber && type != UvYag)
        return invalidLaserType();
    laserIsCO2 = type == Co2;
    laserIsUV = type == UvYag;
    return laserTypeName(galvolaser::laserTypeNames().value(type));
}
