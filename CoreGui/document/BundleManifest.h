#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Settings bundles ("qvzip") and vendor bundles ("qvvendor") are flat zip
// archives: one entry per exported item, then "vendor.json" (vendor bundles
// only), then the manifest "CorvaneSoftware.json", which lists the entries
// and says how each is imported. This is the format's one definition, shared
// by the export and the import.
namespace bundle {
inline constexpr char manifestEntryName[] = "CorvaneSoftware.json";
inline constexpr char vendorEntryName[] = "vendor.json";
inline constexpr char formatVersion[] = "1.0";
inline constexpr char bundleExtension[] = "qvzip";
inline constexpr char vendorBundleExtension[] = "qvvendor";
inline constexpr char deviceExtension[] = "qvdev";
inline constexpr char preferencesExtension[] = "qvprefs";

// What a reader takes in at most: the manifest, the vendor file, the settings,
// merged presets and devices; hotkeys, presets and material libraries; art
// libraries. A larger entry counts as missing.
inline constexpr qint64 smallEntryLimit = qint64(1) << 20;
inline constexpr qint64 fileEntryLimit = qint64(100) << 20;
inline constexpr qint64 artLibraryEntryLimit = qint64(4) << 30;
// A bundle whose directory states more for all its entries together is not read.
inline constexpr quint64 totalEntryLimit = quint64(8) << 30;
// A bundle with more entries, or a manifest array with more elements, is
// not read: it is a bundle no export of ours writes.
inline constexpr int maxArchiveEntries = 10000;
inline constexpr int maxManifestEntries = 10000;

// The oldest program version whose bundles are read (major, minor).
inline constexpr int oldestMajor = 1;
inline constexpr int oldestMinor = 6;
} // namespace bundle

// The keys of a manifest entry that a reader takes, as text and as a number.
const QStringList& bundleEntryTextKeys();
const QStringList& bundleEntryNumberKeys();

enum class BundleVersionVerdict {
    Refused,
    Accepted,
    // Accepted, but written by a later program than the running one: the
    // reader warns.
    AcceptedNewer,
};

// The manifest's "version" value judged against the running program's
// version text: "Bundle" must be "1.0" and "Corvane" three dot-separated
// parts whose major.minor is at least 1.6, or the running program's own
// major.minor (a build numbered below 1.6 reads its own bundles); the third
// part is never compared.
BundleVersionVerdict bundleVersionVerdict(const QJsonValue& version, const QString& runningVersion);

// The manifest "CorvaneSoftware.json".
struct BundleManifest {
    // The writing program's version text ("2.1.02").
    QString programVersion;
    // Ten letters and digits, new for every bundle; readers do not use it.
    QString guid;
    // One object per entry, in archive order.
    QList<QJsonObject> entries;
    // As read: the manifest's "version" value, for the version rule.
    QJsonValue version;

    // The indented JSON document.
    QByteArray toJson() const;
    // The manifest of a document: none when it is not a JSON object, lacks
    // the "CorvaneSoftware" object or its "manifest" array. Entries that are
    // not objects are dropped; the version is not judged here.
    static std::optional<BundleManifest> fromJson(const QByteArray& document);
};

// A new manifest "guid": the Base64 of a random UUID's text, reduced to its
// letters and digits, ten of them from a random offset.
QString makeBundleGuid();
// A file suffix of a settings or vendor bundle ("qvzip", "qvvendor"),
// letters compared without regard to case.
bool isBundleSuffix(const QString& suffix);
// What a reader takes of one manifest entry: the text keys whose values are
// strings and "size" as a 32-bit integer (0 when out of range).
QVariantMap readBundleEntry(const QJsonObject& entry);
