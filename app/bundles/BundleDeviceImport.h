#pragma once

#include "bundles/ItemImportResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class Preferences;
class QJsonDocument;
class ZipAction;
class ZipActionModel;
class ZipReader;

// Device items of a bundle ("import-device"): a device profile, its lens
// correction file and a link to a material library of the same bundle,
// branded for a vendor bundle. A bundle's device is always added as a new
// record (Preferences::importDeviceList), never merged into a stored one.

// The one record of a device entry {"DeviceList": [record]}; null for any
// other document.
QJsonValue deviceFromBundleEntry(const QJsonDocument& document);
// {"DeviceList": [record]}.
QJsonObject wrapDeviceList(const QJsonObject& record);
// Evaluates the item against the global preferences' device list: sets
// "import-json", "icon-pixmap" and "link-icon"; returns "merge", "clone" or
// "error". A correction file carried as its own entry ("CorrectionEntry")
// is read into the record as "CorrectionData" (up to the file limit); a
// missing or empty one makes the item an error, and so does one that
// another item claimed in model (claimItemEntry; a model claims it for this
// item). A stored device of the same GUID is compared in the form an export
// writes (its library path and machine export folder left aside); the stored
// devices are the preferences'.
QString evaluateDeviceItem(const ZipReader& reader, ZipAction& item, const QJsonObject& vendorInfo,
                           const Preferences* prefs, ZipActionModel* model = nullptr);
// Stores a correction file in the documents data folder sub ("CorFiles"),
// named after givenName and the content's digest: "base[_n].digest.suffix",
// base the part of givenName before its first dot (64 characters at most,
// separators made "_"), suffix the part after its last dot when that is
// ASCII letters and digits, else "cor". An identical stored file is reused;
// nothing is replaced. The stored file's path, or empty when it could not be
// written.
QString storeCorrectionFile(const QString& sub, const QString& givenName, const QByteArray& bytes);
// Adds the item's device to the preferences' device list; root is the
// dialog's item tree, where the linked material library's destination is
// found. Failed when the correction file could not be stored (the device is
// then added without it) or the entry could not be read; Unchanged when it
// holds no device or there is no preferences record.
ItemImportResult importDeviceItem(const ZipReader& reader, const ZipAction& item, const ZipAction& root,
                                  Preferences* prefs);
