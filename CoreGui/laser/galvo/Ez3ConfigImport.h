#pragma once

#include "laser/galvo/Ez3MotorSettings.h"
#include "laser/galvo/GalvoConfigImport.h"

#include <array>

// The importer of an EZCad 3 station: its "MarkCfg" file (the "[CFG]" keys,
// whose pen defaults stand in the same file's "Default" section) and its
// Motors.ini (six motors, with the focus position). The laser kind and fibre
// source keep EZCad 3's numbering; SPI, QCW and "None" lasers, and a fibre
// source the program does not drive, refuse the import. The correction file
// the MarkCfg names (STR1) is not carried over: the wizard imports one of
// its own.
class Ez3ConfigImport : public GalvoConfigImport
{
    Q_DECLARE_TR_FUNCTIONS(Ez3ConfigImport)
public:
    // An empty path for a Motors.ini import alone.
    explicit Ez3ConfigImport(const QString& markCfgPath);

    // Reads `motorsIniPath` into the motor block; false when it cannot be read.
    bool loadMotorsIni();

    QString displayValue(const QVariant& value, const GalvoConfigMapping& row) override;
    QVariant convertValue(const QVariant& value, const GalvoConfigMapping& row) override;
    void applyValue(const QVariant& value, const GalvoConfigMapping& row, DeviceEntry& device) override;
    // The MarkCfg values, then the motors when a Motors.ini was read.
    void applyToDevice(DeviceEntry& device) override;

    QString motorsIniPath;
    bool hasMotorConfig = false; // a Motors.ini was read
    bool useInterSoftInvert = false;
    double focusPos = 0.0;
    std::array<Ez3MotorSettings, 6> motors;

protected:
    QString invalidConfigMessage() const override;
    void afterLoad() override;
    QString textKey() const override { return QStringLiteral("STR1"); }
    QString summaryHead() const override;
    const QStringList& summaryOrder() const override;
    // A record of motors alone has no MarkCfg list.
    bool summaryListShown() const override { return !values.isEmpty(); }
    QString summaryAfterList() override;

private:
    QString laserKindText(int kind);
    void writeMotors(QJsonObject& settings) const;
};
