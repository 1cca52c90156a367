#include "laser/galvo/GalvoLensCorrection.h"

#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/LmcCorFile.h"

#include <algorithm>

void GalvoLensCorrection::update(const GalvoDeviceSettings& settings, GalvoKind kind)
{
    if (kind == GalvoKind::Kqw)
        return;
    loadFile(settings.correctionFile, kind);
    if (kind == GalvoKind::Jcz && !valid)
        jczTables = synthesiseJczCorrection(settings);
    changed = true;
}

void GalvoLensCorrection::loadFile(const QString& path, GalvoKind kind)
{
    valid = false;
    enabled = false;
    if (kind == GalvoKind::Jcz)
        loadLmcFile(path);
    else if (kind == GalvoKind::EzCad3)
        loadEz3File(path);
}

void GalvoLensCorrection::loadLmcFile(const QString& path)
{
    LmcCorFile file;
    file.setFileName(path);
    valid = file.isValid();
    if (!valid)
        return;
    enabled = file.isEnabled();
    QList<quint16> x;
    QList<quint16> y;
    if (!enabled || !file.getTables(x, y))
        return;
    JczCorrectionTables tables{};
    std::copy_n(x.cbegin(), tables.first.size(), tables.first.begin());
    std::copy_n(y.cbegin(), tables.second.size(), tables.second.begin());
    jczTables = tables;
}

void GalvoLensCorrection::loadEz3File(const QString& path)
{
    Ez3CorFile file;
    file.setFileName(path);
    valid = file.IsValid();
    if (!valid)
        return;
    ez3UnitsPerMm = file.unitsPerMm;
    ez3AxisFlag = file.axisFlag;
    ez3TableParam = float(file.tableParam);
    enabled = file.isEnabled();
    QList<float> x;
    QList<float> y;
    if (enabled && file.getTables(x, y)) {
        ez3TableX = x;
        ez3TableY = y;
    }
}
