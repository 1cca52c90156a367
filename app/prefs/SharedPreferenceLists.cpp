#include "prefs/SharedPreferenceLists.h"

#include "prefs/Preferences.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

const QLatin1StringView kSharedDeviceList = "DeviceList"_L1;
const QLatin1StringView kSharedDefaultDevice = "DefaultDevice"_L1;
const QLatin1StringView kSharedDeviceId = "GUID"_L1;
constexpr QLatin1StringView kSharedRecentLists[] = {"RecentFiles"_L1, "RecentTemplates"_L1};

QStringList recentEntries(const QJsonObject& lists, QLatin1StringView key)
{
    QStringList entries;
    for (const QJsonValue& value : lists.value(key).toArray()) {
        if (value.isString())
            entries.append(value.toString());
    }
    return entries;
}

// Whether the entries of part from `from` on appear in whole, in the same order.
bool isInOrderWithin(const QStringList& part, qsizetype from, const QStringList& whole)
{
    qsizetype at = 0;
    for (qsizetype i = from; i < part.size(); ++i) {
        while (at < whole.size() && whole.at(at) != part.at(i))
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

// Opening a file puts it first, so what this copy opened since seen is the
// shortest lead of its list after which the rest keeps seen's order.
QStringList mergeRecent(const QStringList& seen, const QStringList& mine, const QStringList& theirs)
{
    qsizetype lead = 0;
    while (!isInOrderWithin(mine, lead, seen))
        ++lead;
    const QStringList opened = mine.first(lead);
    const QSet<QString> kept(mine.cbegin(), mine.cend());
    QStringList merged = opened;
    for (const QString& entry : theirs) {
        const bool droppedHere = seen.contains(entry) && !kept.contains(entry);
        if (!droppedHere && !merged.contains(entry))
            merged.append(entry);
    }
    while (merged.size() > Preferences::maxRecentFiles)
        merged.removeLast();
    return merged;
}

QString deviceId(const QJsonValue& profile)
{
    return profile.toObject().value(kSharedDeviceId).toString();
}

QHash<QString, QJsonObject> profilesById(const QJsonArray& profiles)
{
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue& profile : profiles) {
        if (const QString id = deviceId(profile); !id.isEmpty() && !byId.contains(id))
            byId.insert(id, profile.toObject());
    }
    return byId;
}

QJsonArray mergeDevices(const QJsonArray& seen, const QJsonArray& mine, const QJsonArray& theirs)
{
    const QHash<QString, QJsonObject> seenById = profilesById(seen);
    const QHash<QString, QJsonObject> theirsById = profilesById(theirs);
    QSet<QString> mineIds;
    QJsonArray merged;
    for (const QJsonValue& profile : mine) {
        const QString id = deviceId(profile);
        mineIds.insert(id);
        const auto seenProfile = seenById.constFind(id);
        const bool unchangedHere = !id.isEmpty() && seenProfile != seenById.cend() && *seenProfile == profile.toObject();
        if (!unchangedHere)
            merged.append(profile);
        else if (const auto theirsProfile = theirsById.constFind(id); theirsProfile != theirsById.cend())
            merged.append(*theirsProfile);
        // else the other copy deleted a profile this copy left alone.
    }
    for (const QJsonValue& profile : theirs) {
        const QString id = deviceId(profile);
        if (!id.isEmpty() && !mineIds.contains(id) && !seenById.contains(id))
            merged.append(profile);
    }
    return merged;
}

// The identifier of the profile at the document's "DefaultDevice"; empty for none.
QString defaultDeviceId(const QJsonObject& document)
{
    const QJsonArray devices = document.value(kSharedDeviceList).toArray();
    const int place = document.value(kSharedDefaultDevice).toInt(-1);
    return place >= 0 && place < devices.size() ? deviceId(devices.at(place)) : QString();
}

int placeOfDevice(const QString& id, const QJsonArray& devices)
{
    for (qsizetype i = 0; !id.isEmpty() && i < devices.size(); ++i) {
        if (deviceId(devices.at(i)) == id)
            return int(i);
    }
    return -1;
}

QJsonArray stringArray(const QStringList& strings)
{
    QJsonArray array;
    for (const QString& string : strings)
        array.append(string);
    return array;
}

} // namespace

QJsonObject sharedPreferenceLists(const QJsonObject& document)
{
    QJsonObject lists;
    for (const QLatin1StringView key : kSharedRecentLists)
        lists.insert(key, document.value(key));
    lists.insert(kSharedDeviceList, document.value(kSharedDeviceList));
    lists.insert(kSharedDefaultDevice, document.value(kSharedDefaultDevice));
    return lists;
}

QJsonObject mergeSharedPreferenceLists(const QJsonObject& seen, const QJsonObject& mine, const QJsonObject& theirs)
{
    if (sharedPreferenceLists(theirs) == sharedPreferenceLists(seen))
        return mine;
    QJsonObject merged = mine;
    for (const QLatin1StringView key : kSharedRecentLists)
        merged.insert(key, stringArray(mergeRecent(recentEntries(seen, key), recentEntries(mine, key),
                                                   recentEntries(theirs, key))));
    const QJsonArray devices = mergeDevices(seen.value(kSharedDeviceList).toArray(),
                                            mine.value(kSharedDeviceList).toArray(),
                                            theirs.value(kSharedDeviceList).toArray());
    merged.insert(kSharedDeviceList, devices);
    // The machine selected at start is the other copy's choice unless this copy made one.
    const QString mineDefault = defaultDeviceId(mine);
    const QString chosen = mineDefault == defaultDeviceId(seen) ? defaultDeviceId(theirs) : mineDefault;
    if (mine.value(kSharedDefaultDevice).isDouble())
        merged.insert(kSharedDefaultDevice, placeOfDevice(chosen, devices));
    return merged;
}
