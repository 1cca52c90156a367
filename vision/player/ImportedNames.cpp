// Names for the calibrations and alignments a record was imported with.
#include "player/StreamPlayer.h"

#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QSet>

namespace Vision {

namespace {

// Gives every unnamed item of the list a free "<pattern>" name (N counting
// on across the list), then keeps the selected name only while an item has
// it (else the last item's) and writes it under key.
template <typename Item, typename GetName, typename SetName>
QString nameUnnamed(QList<std::shared_ptr<Item>>& items, const QString& pattern, const QString& selected,
                    GetName nameOf, SetName setName)
{
    QSet<QString> used;
    for (const auto& item : items)
        if (item && !nameOf(*item).isEmpty())
            used.insert(nameOf(*item));
    int n = 1;
    for (const auto& item : items) {
        if (!item || !nameOf(*item).isEmpty())
            continue;
        QString name;
        do
            name = pattern.arg(n++);
        while (used.contains(name));
        setName(*item, name);
        used.insert(name);
    }
    for (const auto& item : items)
        if (item && nameOf(*item) == selected)
            return selected;
    return items.isEmpty() || !items.last() ? QString() : nameOf(*items.last());
}

} // namespace

void nameImportedCalibrations(UserDeviceCamera& record)
{
    const QString selected = nameUnnamed(
        record.LensCalibrations, QCoreApplication::translate("Vision::StreamPlayer", "Imported Calibration %1"),
        record.SelectedCalibrationName, [](const UserDeviceCameraCalibration& c) { return c.name; },
        [](UserDeviceCameraCalibration& c, const QString& name) { c.setCalibrationName(name); });
    record.setSelectedCalibrationName(selected);
    record.json.insert(QLatin1String("SelectedCalibrationName"), selected);
}

void nameImportedAlignments(UserDeviceCamera& record)
{
    const QString selected = nameUnnamed(
        record.ImageAlignments, QCoreApplication::translate("Vision::StreamPlayer", "Imported Alignment %1"),
        record.SelectedAlignmentName, [](const UserDeviceCameraAlignment& a) { return a.AlignmentName; },
        [](UserDeviceCameraAlignment& a, const QString& name) { a.setAlignmentName(name); });
    record.setSelectedAlignmentName(selected);
    record.json.insert(QLatin1String("SelectedAlignmentName"), selected);
}

} // namespace Vision
