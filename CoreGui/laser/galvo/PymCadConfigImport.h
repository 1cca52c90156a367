#pragma once

#include "laser/galvo/GalvoConfigImport.h"

// The importer of a PymCad ".cfg" file (Kqw galvo markers): the "[default]"
// keys, its default delays among them. Every laser type maps to one of the
// program's own, so the laser type never refuses the import; a MOPA or other
// fibre laser sets the fibre source itself, and a configuration whose galvo 1
// is not X has the per-galvo factors exchanged. The correction file it names
// is not carried over: the user loads it in the device settings.
class PymCadConfigImport : public GalvoConfigImport
{
    Q_DECLARE_TR_FUNCTIONS(PymCadConfigImport)
public:
    explicit PymCadConfigImport(const QString& configPath);

    QString displayValue(const QVariant& value, const GalvoConfigMapping& row) override;
    QVariant convertValue(const QVariant& value, const GalvoConfigMapping& row) override;
    void applyToDevice(DeviceEntry& device) override;

protected:
    QString invalidConfigMessage() const override;
    QString summaryHead() const override;
    const QStringList& summaryOrder() const override;

private:
    int programLaserType(int pymCadType);
    QString laserTypeText(int type);
    void fixFiberType(QJsonObject& settings) const;
};
