#include "dialogs/SettingsDialogHost.h"

#include "base/SeamRegistry.h"

namespace {
SettingsDialogHost* installedHost = nullptr;
// Unset, the settings page would lose its previews and the command port's bind failure.
const SeamRegistration settingsHostSeam("setSettingsDialogHost", [] { return installedHost != nullptr; });
}

SettingsDialogHost* settingsDialogHost()
{
    return installedHost;
}

void setSettingsDialogHost(SettingsDialogHost* host)
{
    installedHost = host;
}
