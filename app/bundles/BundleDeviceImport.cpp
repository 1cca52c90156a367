#include "bundles/BundleDeviceImport.h"

#include "bundles/BundleDestinations.h"
#include "bundles/BundleImages.h"
#include "bundles/BundleImportActions.h"
#include "bundles/DeviceBundleForm.h"
#include "io/ZipAction.h"
#include "io/ZipReader.h"
#include "prefs/Preferences.h"

#include "base/FileContents.h"
#include "device/UserDevice.h"
#include "document/BundleManifest.h"
#include "image/Base64Png.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSize>

#include <algorithm>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString deviceListKey = u"DeviceList"_s;
const QString deviceSettingsKey = u"Settings"_s;
const QString deviceIconKey = u"DeviceIcon"_s;
const QString deviceCorrectionFileKey = u"CorrectionFile"_s;
const QString deviceCorrectionDataKey = u"CorrectionData"_s;
const QString deviceCorrectionEntryKey = u"CorrectionEntry"_s;
const QString deviceLibraryPathKey = u"LastDevLibraryPath"_s;
const QString importJsonKey = u"import-json"_s;
const QString correctionFolderName = u"CorFiles"_s;

// A longer icon text is not decoded for the tree (the record keeps it).
constexpr qsizetype maxShownIconText = 102400;
// A stored correction file keeps at most this much of the name it came with.
constexpr qsizetype maxCorrectionBaseName = 64;
// The digest digits that name a stored correction file.
constexpr qsizetype correctionDigestDigits = 16;
const QSize vendorDeviceIconBox(64, 64);
constexpr int treeIconHeight = 32;

// The vendor file's texts a vendor bundle's devices carry as "VendorInfo".
const QStringList& vendorBrandingKeys()
{
    static const QStringList keys{u"vendor_name"_s, u"vendor_about"_s,  u"vendor_url"_s,   u"vendor_menu"_s,
                                  u"support_url"_s, u"support_email"_s, u"community_url"_s};
    return keys;
}

// Brands the record's settings for a vendor bundle; the icon text becomes
// the vendor's device picture when it has one.
void brandDeviceRecord(QJsonObject& record, QJsonObject& settings, const QJsonObject& vendorInfo, QString& iconText)
{
    QJsonObject branding;
    for (const QString& key : vendorBrandingKeys()) {
        if (vendorInfo.contains(key))
            branding.insert(key, vendorInfo.value(key));
    }
    if (const QJsonValue picture = vendorInfo.value(u"device_png"_s); picture.isString()) {
        iconText = rescaleBase64Png(picture.toString(), vendorDeviceIconBox);
        branding.insert(u"device_png"_s, iconText);
        settings.remove(deviceIconKey);
    }
    if (branding.isEmpty())
        return;
    settings.insert(u"VendorInfo"_s, branding);
    record.insert(deviceSettingsKey, settings);
}

// The stored device of that GUID, in its bundle form as an export writes it
// (no machine export folder); empty when the list has none.
std::optional<QJsonObject> storedDeviceForm(const Preferences* preferences, const QString& guid)
{
    if (!preferences)
        return std::nullopt;
    for (const UserDevice* device : preferences->DeviceList) {
        if (device && device->GUID == guid) {
            QJsonObject form = deviceBundleForm(*device);
            dropDeviceFolders(form);
            return form;
        }
    }
    return std::nullopt;
}

// "cor" unless the suffix is letters and digits only (a bundle's name may
// hide a way out of the folder after its last dot).
QString correctionSuffix(const QString& givenName)
{
    const qsizetype dot = givenName.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : givenName.mid(dot + 1);
    const bool plain = !suffix.isEmpty() && std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
    return plain ? suffix : u"cor"_s;
}

// The given name's base (before its first dot), cut to 64 characters and
// made a plain name part: separators and control characters become "_".
QString correctionBaseName(const QString& givenName)
{
    QString base = givenName.left(givenName.indexOf(u'.')).left(maxCorrectionBaseName);
    std::replace_if(base.begin(), base.end(), breaksFileName, u'_');
    return base.isEmpty() ? u"correction"_s : base;
}

// A plain file of folder whose lower-case name ends with key and that holds
// exactly bytes; empty when there is none.
QString findStoredCorrectionFile(const QString& folder, const QString& key, const QByteArray& bytes)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (!file.fileName().toLower().endsWith(key) || file.size() != bytes.size())
            continue;
        if (readFileContents(file.filePath(), bytes.size()) == bytes)
            return file.filePath();
    }
    return QString();
}

// The record's correction file stored in the data folder, "CorrectionFile"
// naming it and "CorrectionData" gone; false (and no "CorrectionFile") when
// the data does not decode or the file cannot be written.
bool storeDeviceCorrection(QJsonObject& record)
{
    QJsonObject settings = record.value(deviceSettingsKey).toObject();
    const QString data = settings.value(deviceCorrectionDataKey).toString();
    if (data.isEmpty())
        return true;
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QString stored =
        decoded ? storeCorrectionFile(correctionFolderName, settings.value(deviceCorrectionFileKey).toString(),
                                      decoded.decoded)
                : QString();
    if (stored.isEmpty())
        settings.remove(deviceCorrectionFileKey);
    else
        settings.insert(deviceCorrectionFileKey, stored);
    settings.remove(deviceCorrectionDataKey);
    record.insert(deviceSettingsKey, settings);
    return !stored.isEmpty();
}

// A correction file the bundle carries as an entry of its own, inlined into
// the record as older bundles carry it; false when the named entry is
// missing, empty, not a plain file, over the file limit or claimed by
// another item in model.
bool inlineCorrectionEntry(const ZipReader& reader, QJsonObject& record, ZipAction& item, ZipActionModel* model)
{
    QJsonObject settings = record.value(deviceSettingsKey).toObject();
    const QJsonValue entry = settings.value(deviceCorrectionEntryKey);
    if (entry.isUndefined())
        return true;
    settings.remove(deviceCorrectionEntryKey);
    if (entry.isString() && model && !claimItemEntry(reader, *model, item, entry.toString()))
        return false;
    const QByteArray bytes = entry.isString() ? reader.readEntry(entry.toString(), bundle::fileEntryLimit) : QByteArray();
    if (bytes.isEmpty())
        return false;
    settings.insert(deviceCorrectionDataKey, QString::fromLatin1(bytes.toBase64()));
    record.insert(deviceSettingsKey, settings);
    return true;
}

} // namespace

QJsonValue deviceFromBundleEntry(const QJsonDocument& document)
{
    const QJsonValue list = document.isObject() ? document.object().value(deviceListKey) : QJsonValue();
    if (!list.isArray() || list.toArray().size() != 1 || !list.toArray().first().isObject())
        return QJsonValue();
    return list.toArray().first();
}

QJsonObject wrapDeviceList(const QJsonObject& record)
{
    return QJsonObject{{deviceListKey, QJsonArray{record}}};
}

QString evaluateDeviceItem(const ZipReader& reader, ZipAction& item, const QJsonObject& vendorInfo,
                           const Preferences* prefs, ZipActionModel* model)
{
    const QByteArray bytes = reader.readEntry(item.values.value(u"filename"_s).toString(), bundle::smallEntryLimit);
    const QJsonValue found = deviceFromBundleEntry(QJsonDocument::fromJson(bytes));
    QJsonObject record = found.toObject();
    if (!found.isObject() || !record.value(u"GUID"_s).isString() || !inlineCorrectionEntry(reader, record, item, model))
        return u"error"_s;

    QString iconText;
    if (const QJsonValue value = record.value(deviceSettingsKey); value.isObject()) {
        QJsonObject settings = value.toObject();
        iconText = settings.value(deviceIconKey).toString();
        if (iconText.size() > maxShownIconText)
            iconText.clear();
        if (!vendorInfo.isEmpty())
            brandDeviceRecord(record, settings, vendorInfo, iconText);
    }
    if (const QImage icon = imageFromBase64Png(iconText); !icon.isNull())
        item.values.insert(u"icon-pixmap"_s, icon.scaledToHeight(treeIconHeight, Qt::SmoothTransformation));
    item.values.insert(u"link-icon"_s, u"filetype:material-library"_s);

    const std::optional<QJsonObject> stored = storedDeviceForm(prefs, record.value(u"GUID"_s).toString());
    if (stored && stored->value(deviceLibraryPathKey).isString())
        record.insert(deviceLibraryPathKey, stored->value(deviceLibraryPathKey));
    item.values.insert(importJsonKey, record);
    return stored && record == *stored ? u"clone"_s : u"merge"_s;
}

QString storeCorrectionFile(const QString& sub, const QString& givenName, const QByteArray& bytes)
{
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    const QString key = (digest.left(correctionDigestDigits) + u'.' + correctionSuffix(givenName)).toLower();
    const QString folder = documentsDataFolder(sub);
    if (folder.isEmpty())
        return QString();
    if (const QString same = findStoredCorrectionFile(folder, key, bytes); !same.isEmpty())
        return same;
    const QString base = correctionBaseName(givenName);
    QString name = base + u'.' + key;
    for (int n = 1; isPathTaken(folder + name); ++n)
        name = base + u'_' + QString::number(n) + u'.' + key;
    // A suffix too long for a file name gets no file.
    if (!isPlainFileName(name))
        return QString();
    return replaceFileSafely(folder + name, bytes) ? folder + name : QString();
}

ItemImportResult importDeviceItem(const ZipReader& reader, const ZipAction& item, const ZipAction& root,
                                  Preferences* preferences)
{
    if (!preferences)
        return ItemImportResult::Unchanged;
    if (!item.values.contains(importJsonKey)) {
        // The evaluation found no single record; the user asked for the entry anyway.
        const QByteArray bytes = reader.readEntry(item.values.value(u"filename"_s).toString(), bundle::smallEntryLimit);
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (!document.isObject())
            return ItemImportResult::Failed;
        return preferences->importDeviceList(document.object()) ? ItemImportResult::Imported
                                                                : ItemImportResult::Unchanged;
    }
    QJsonObject record = item.values.value(importJsonKey).toJsonObject();
    record.insert(deviceLibraryPathKey, QString());
    const QString linked = item.values.value(u"link-filename"_s).toString();
    if (item.values.value(u"link-checked"_s).toBool() && !linked.isEmpty()) {
        if (const ZipAction* library = findBundleItem(root, u"filename"_s, linked))
            record.insert(deviceLibraryPathKey, library->values.value(u"path"_s).toString());
    }
    const bool corrected = storeDeviceCorrection(record);
    if (!preferences->importDeviceList(wrapDeviceList(record)))
        return ItemImportResult::Failed;
    return corrected ? ItemImportResult::Imported : ItemImportResult::Failed;
}
