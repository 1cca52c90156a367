#pragma once

#include "device/SensorModes.h"
#include "modes/ModeEntry.h"
#include "values/ModeInfo.h"

#include <QHash>
#include <QMetaType>

#include <memory>
#include <optional>
#include <vector>

// A capture worker's modes: entries of one size and format each, in the
// order added. The worker owns the list and keeps it alive until it is
// destroyed; the device reads it through the pointer of `started`.
class ModeList
{
public:
    static constexpr int maxFormatLength = 8;

    ModeList() = default;
    ModeList(const ModeList&) = delete;
    ModeList& operator=(const ModeList&) = delete;

    // Adds the worker mode at fps to the entry of its size and format, made
    // when new; current makes that entry the current one; window is where
    // the camera says the mode's frames lie on its sensor (sensorModes).
    // Null (nothing added) for a format longer than maxFormatLength.
    ModeEntry* addMode(int deviceMode, QSize size, const QString& format, float fps, bool current,
                       const std::optional<SensorWindow>& window = std::nullopt);
    void clear();
    // Orders the entries by decreasing area (equal areas keep their order)
    // and renumbers their positions.
    void sortByArea();

    int count() const { return int(entries.size()); }
    ModeEntry* at(int index) const;
    ModeEntry* find(const QString& name) const { return byName.value(name); }
    ModeEntry* currentEntry() const { return current; }
    const QList<float>& allRates() const { return rates; }
    // Where the modes lie on the camera's sensor, as far as the camera says.
    const SensorModes& sensorModes() const { return sensor; }

    // The entry of the largest area (of that format when given); the first on
    // ties; null when none fits.
    ModeEntry* largestMode(const std::optional<QString>& format = std::nullopt) const;
    // One element per entry and rate of at least 0.01, largest area first,
    // then the higher rate.
    QList<ModeInfo> modeInfos() const;

private:
    std::vector<std::unique_ptr<ModeEntry>> entries;
    QHash<QString, ModeEntry*> byName;
    QList<float> rates;
    SensorModes sensor;
    ModeEntry* current = nullptr;
};
Q_DECLARE_METATYPE(ModeList)
