// The controller settings: the model's table, the read of its registers one
// by one, the write of the changed ones, and the time estimate's limits
// taken from them.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspMotionLimits.h"
#include "laser/dsp/RuidaSettingTable.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>

void Protocol_Ruida::GetMachineSettingsList(QList<MachineSettingRow>& rows)
{
    rows = ruidaSettingTable(model).rows;
}

bool Protocol_Ruida::ReadMachineSettings(QMap<int, QVariant>& values)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    const DspSettingTable table = ruidaSettingCodec(model);
    DspRegisterPairs pairs;
    if (!ReadSettingRegisters(table.readRegisters, pairs))
        return false;
    for (const auto& [reg, raw] : pairs)
        qDebug().noquote() << QStringLiteral("Setting 0x%1 = %2").arg(reg, 4, 16, QLatin1Char('0')).arg(raw);
    values = table.decode(pairs);
    keepSettings(values, true);
    return true;
}

void Protocol_Ruida::keepSettings(const QMap<int, QVariant>& values, bool replace)
{
    QMutexLocker guard(&knownSettingsMutex);
    if (replace)
        knownSettings = values;
    else if (!knownSettings.isEmpty()) // a write on its own tells too little to estimate from
        knownSettings.insert(values);
}

bool Protocol_Ruida::ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !probeMagic())
        return false;
    pairs.clear();
    openProgress(int(registers.size()), QCoreApplication::translate("RuidaProtocol", "Reading controller settings..."));
    for (int i = 0; i < registers.size(); ++i) {
        qint32 raw = 0;
        if (!readRegister(registers.at(i), &raw)) {
            closeProgress();
            return false;
        }
        pairs.append({registers.at(i), raw});
        progress->report(i);
    }
    closeProgress();
    return true;
}

bool Protocol_Ruida::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    settingsError.clear();
    const std::optional<DspRegisterPairs> pairs = ruidaSettingTable(model).encode(changed, settingsError);
    if (!pairs || !WriteSettingRegisters(*pairs))
        return false;
    keepSettings(changed, false);
    return true;
}

bool Protocol_Ruida::WriteSettingRegisters(const DspRegisterPairs& pairs)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !probeMagic())
        return false;
    openProgress(int(pairs.size()), QCoreApplication::translate("RuidaProtocol", "Writing controller settings..."));
    for (int i = 0; i < pairs.size(); ++i) {
        if (!writeRegister(pairs.at(i).first, pairs.at(i).second)) {
            closeProgress();
            return false;
        }
        progress->report(i);
    }
    closeProgress();
    return writeEndRegisters();
}

bool Protocol_Ruida::writeEndRegisters()
{
    for (const quint16 reg : kRuidaWriteEndRegisters) {
        if (!writeRegister(reg, 0))
            return false;
    }
    return true;
}

bool Protocol_Ruida::ReadMotionParams(MotionSimSettings& params)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    QMap<int, QVariant> values;
    return ReadMachineSettings(values) && ruidaMotionLimits(values, params);
}

bool Protocol_Ruida::KnownMotionParams(MotionSimSettings& params)
{
    QMutexLocker guard(&knownSettingsMutex);
    return !knownSettings.isEmpty() && ruidaMotionLimits(knownSettings, params);
}
