#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;
class ZipActionModel;
class ZipWriter;
class ZipWriterAction;

// One entry of a bundle about to be written: the tree's item and a copy of
// its values with the entry's unique name and its resolved library link. The
// tree itself is not changed, so a failed export leaves it as it was.
struct BundleEntry {
    const ZipWriterAction* item = nullptr;
    QVariantMap values;
};

// The checked writer items of the tree, in tree order, ready to write: every
// entry named uniquely (a second "Steel.clb" is stored as "Steel_1.clb", a
// second device of one GUID as "<GUID>_1.qvdev"; the manifest's and vendor
// file's names are never given), and a device's library link kept only when
// that library is among the checked file items ("link-name" and
// "link-filename" from its entry), else dropped.
QList<BundleEntry> bundleEntries(const ZipActionModel& model);

// The manifest entry of an item: only the keys the file defines ("action",
// "name", "group", "icon", "source", "filename", "size", "link-name",
// "link-filename", and "icon-pixmap" as null for a device with an icon).
QJsonObject bundleManifestEntry(const QVariantMap& values);
// Adds the manifest of the entries (in their order) under entryName.
bool ZipWriterManifest(ZipWriter& zip, const QList<BundleEntry>& entries, const QString& entryName);

// For every item with a "link-filename": "link-checked" becomes the
// "checked" of the first item (tree order) with that "filename".
void UpdateLinkStatus(ZipActionModel& model);

// The manifest's "version" value judged for this program: false for a
// bundle it cannot read; a bundle of a later program is accepted after the
// warning "Newer Bundle Format".
bool checkBundleVersion(const QJsonValue& version, QWidget* parent = nullptr);

struct BundleWriteResult {
    bool written = false;
    // What failed: an entry's name, or empty when the archive itself could
    // not be created or finished.
    QString failedEntry;
};

// Writes the bundle: the entries, the vendor file when vendorFile is not
// empty (under "vendor.json"), then the manifest. The target is replaced only
// when everything went in; on any failure it stays as it was (or absent).
// progress gets the bytes done and the total after every entry.
BundleWriteResult writeBundle(const QString& path, const QList<BundleEntry>& entries, const QString& vendorFile,
                              const std::function<void(quint64 done, quint64 total)>& progress);
