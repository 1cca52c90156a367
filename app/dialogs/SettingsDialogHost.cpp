#include "dialogs/SettingsDialogHost.h"

namespace {
SettingsDialogHost* installedHost = nullptr;
}

SettingsDialogHost* settingsDialogHost()
{
    return installedHost;
}

void setSettingsDialogHost(SettingsDialogHost* host)
{
    installedHost = host;
}
