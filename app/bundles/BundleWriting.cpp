#include "bundles/BundleWriting.h"

#include "bundles/ZipWriterAction.h"
#include "io/ZipActionModel.h"
#include "io/ZipWriter.h"
#include "messages/MessageBoxes.h"
#include "theme/BuildVersion.h"

#include "document/BundleEntryNames.h"
#include "document/BundleManifest.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString bundleFilenameKey = u"filename"_s;
const QString bundleLinkNameKey = u"link-name"_s;
const QString bundleLinkFilenameKey = u"link-filename"_s;

bool isCheckedBundleWriter(const ZipAction& item)
{
    return item.values.value(u"class"_s).toString() == "writer"_L1 && item.values.value(u"checked"_s).toBool();
}

} // namespace

QList<BundleEntry> bundleEntries(const ZipActionModel& model)
{
    QList<BundleEntry> entries;
    BundleEntryNames names;
    QHash<QString, qsizetype> fileEntryByPath;
    forEachBundleItem(model.root(), [&](ZipAction& item) {
        const auto* writer = dynamic_cast<const ZipWriterAction*>(&item);
        if (!writer || !isCheckedBundleWriter(item))
            return;
        BundleEntry entry{writer, item.values};
        entry.values.insert(bundleFilenameKey, names.claim(entry.values.value(bundleFilenameKey).toString()));
        const QString path = entry.values.value(u"path"_s).toString();
        if (!path.isEmpty())
            fileEntryByPath.insert(path, entries.size());
        entries.append(std::move(entry));
    });
    for (BundleEntry& entry : entries) {
        const QString linkPath = entry.values.value(u"link-path"_s).toString();
        if (linkPath.isEmpty())
            continue;
        if (const auto library = fileEntryByPath.constFind(linkPath); library != fileEntryByPath.constEnd()) {
            const QVariantMap& target = entries.at(*library).values;
            entry.values.insert(bundleLinkNameKey, target.value(u"name"_s));
            entry.values.insert(bundleLinkFilenameKey, target.value(bundleFilenameKey));
        } else {
            entry.values.remove(bundleLinkNameKey);
            entry.values.remove(bundleLinkFilenameKey);
        }
    }
    return entries;
}

QJsonObject bundleManifestEntry(const QVariantMap& values)
{
    static const QStringList written{u"action"_s, u"name"_s,     u"group"_s,     u"icon"_s,    u"source"_s,
                                     u"filename"_s, u"size"_s, bundleLinkNameKey, bundleLinkFilenameKey};
    QJsonObject entry;
    for (const QString& key : written) {
        if (values.contains(key))
            entry.insert(key, QJsonValue::fromVariant(values.value(key)));
    }
    if (values.contains(u"icon-pixmap"_s))
        entry.insert(u"icon-pixmap"_s, QJsonValue::Null);
    return entry;
}

bool ZipWriterManifest(ZipWriter& zip, const QList<BundleEntry>& entries, const QString& entryName)
{
    BundleManifest manifest;
    manifest.programVersion = appVersionText();
    manifest.guid = makeBundleGuid();
    for (const BundleEntry& entry : entries)
        manifest.entries.append(bundleManifestEntry(entry.values));
    return zip.addData(entryName, manifest.toJson());
}

void UpdateLinkStatus(ZipActionModel& model)
{
    forEachBundleItem(model.root(), [&model](ZipAction& item) {
        const QString linked = item.values.value(bundleLinkFilenameKey).toString();
        if (linked.isEmpty())
            return;
        const ZipAction* library = findBundleItem(model.root(), bundleFilenameKey, linked);
        item.values.insert(u"link-checked"_s, library && library->values.value(u"checked"_s).toBool());
        bundleItemChanged(model, item);
    });
}

bool checkBundleVersion(const QJsonValue& version, QWidget* parent)
{
    switch (bundleVersionVerdict(version, appVersionText())) {
    case BundleVersionVerdict::Refused:
        return false;
    case BundleVersionVerdict::AcceptedNewer:
        showWarningMessage(
            QCoreApplication::translate("BundleDialog", "Newer Bundle Format"),
            QCoreApplication::translate("BundleDialog",
                                        "Warning: This bundle was created with a later version of the application."),
            false, false, parent);
        return true;
    case BundleVersionVerdict::Accepted:
        return true;
    }
    return false;
}

BundleWriteResult writeBundle(const QString& path, const QList<BundleEntry>& entries, const QString& vendorFile,
                              const std::function<void(quint64 done, quint64 total)>& progress)
{
    quint64 total = 0;
    for (const BundleEntry& entry : entries)
        total += quint64(std::max<qint64>(entry.values.value(u"size"_s).toLongLong(), 0));
    ZipWriter zip(path);
    if (!zip.isOpen())
        return {};
    const auto fail = [&zip](const QString& what) {
        zip.discard();
        return BundleWriteResult{false, what};
    };
    quint64 done = 0;
    for (const BundleEntry& entry : entries) {
        if (!entry.item->writer || !entry.item->writer(zip, entry.values))
            return fail(entry.values.value(u"name"_s).toString());
        done += quint64(std::max<qint64>(entry.values.value(u"size"_s).toLongLong(), 0));
        if (progress)
            progress(done, total);
    }
    const QString vendorName = QString::fromLatin1(bundle::vendorEntryName);
    if (!vendorFile.isEmpty() && !zip.addFile(vendorName, vendorFile))
        return fail(vendorName);
    if (!ZipWriterManifest(zip, entries, QString::fromLatin1(bundle::manifestEntryName)))
        return fail(QString::fromLatin1(bundle::manifestEntryName));
    return BundleWriteResult{zip.close(), QString()};
}
