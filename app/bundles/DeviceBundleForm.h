#pragma once

#include <QJsonObject>

struct UserDevice;

// The device object a bundle carries: the profile as the preferences' device
// list writes it, without secrets (passwords, tokens, logins in addresses),
// and with its correction file inlined: when "Settings" names a readable
// "CorrectionFile", that becomes the bare file name and "CorrectionData" the
// file's bytes in Base64. An empty object when the writer gives none.
QJsonObject deviceBundleForm(const UserDevice& device);
// The export's last touch: "LastDevLibraryPath" reduced to its file name and
// the machine export folder removed, so no folder of this computer travels.
void dropDeviceFolders(QJsonObject& device);
