#include "window/SettingsPreviewHost.h"

#include "base/SeamRegistry.h"

SettingsPreviewHost::SettingsPreviewHost()
{
    setSettingsDialogHost(this);
}

SettingsPreviewHost::~SettingsPreviewHost()
{
    if (settingsDialogHost() == this)
        setSettingsDialogHost(nullptr);
}

void SettingsPreviewHost::applyDisplayFontSize(float size)
{
    if (fontSize)
        fontSize(size);
}

void SettingsPreviewHost::setToolIconSize(int size)
{
    if (iconSize)
        iconSize(size);
}

void SettingsPreviewHost::reloadShxFonts()
{
    if (shxFonts)
        shxFonts();
}

QStringList SettingsPreviewHost::emptyHooks() const
{
    return hookGaps("SettingsPreviewHost",
                    {{"fontSize", bool(fontSize)},
                     {"iconSize", bool(iconSize)},
                     {"shxFonts", bool(shxFonts)},
                     {"commandPort", bool(commandPort)},
                     {"displayPower", bool(displayPower)}});
}

QString SettingsPreviewHost::commandPortProblem() const
{
    return commandPort ? commandPort() : QString();
}

bool SettingsPreviewHost::canTellDisplayPower() const
{
    return displayPower && displayPower();
}
