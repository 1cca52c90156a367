#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct UserDevice;

// The device object a bundle carries: the profile as the preferences' device
// list writes it, without secrets (passwords, tokens, logins in addresses),
// and with its correction file inlined: when "Settings" names a readable
// "CorrectionFile", that becomes the bare file name and "CorrectionData" the
// file's bytes in Base64. An empty object when the writer gives none.
QJsonObject deviceBundleForm(const UserDevice& device);
// A written bundle carries a device's correction file as an entry of its own
// beside the device entry (a file of a few hundred kilobytes inlined in
// Base64 would pass the device entry's size limit), named by the device
// entry's base name with ".cor" and referenced by "CorrectionEntry".
QString correctionEntryName(const QString& deviceEntry);
// Moves the inlined correction file out of the device object: "CorrectionData"
// goes, "CorrectionEntry" names entryName, and the file's bytes are returned;
// none when the object inlines no file.
std::optional<QByteArray> takeInlinedCorrection(QJsonObject& device, const QString& entryName);
// The export's last touch: "LastDevLibraryPath" reduced to its file name and
// the machine export folder removed, so no folder of this computer travels.
void dropDeviceFolders(QJsonObject& device);
