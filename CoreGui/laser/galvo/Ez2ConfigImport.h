#pragma once

#include "laser/galvo/GalvoConfigImport.h"

// The importer of an EZCad 2 "markcfg" file (JCZ fibre markers with LMC
// boards): the "[LMC_CFG]" keys, the pen defaults of the program's pen
// library "MarkParam.lib" (in "PARAM" beside the configuration's "plug"
// folder), and the "LMC1COR_1.0" or "JCZ_COR_2_1" correction file it names.
// The laser type and fibre source go through the EZCad 2 maps; a source the
// program does not drive refuses the import.
class Ez2ConfigImport : public GalvoConfigImport
{
    Q_DECLARE_TR_FUNCTIONS(Ez2ConfigImport)
public:
    Ez2ConfigImport(const QString& configPath, const QString& copyFolder, TokenSource token);

    void importCorrectionFile() override;
    QString displayValue(const QVariant& value, const GalvoConfigMapping& row) override;
    QVariant convertValue(const QVariant& value, const GalvoConfigMapping& row) override;

protected:
    QString invalidConfigMessage() const override;
    void afterLoad() override;
    QString summaryHead() const override;
    const QStringList& summaryOrder() const override;

private:
    QString laserTypeText(int type);
};
