#pragma once

#include "dialogs/SettingsDialogHost.h"

#include <functional>

// The main window's side of the settings dialog's previews and of the state
// it shows, as functions the window gives it. It installs itself as the dialog host for its lifetime.
// The SHX font reload is skipped while no function is given for it.
class SettingsPreviewHost : public SettingsDialogHost
{
public:
    SettingsPreviewHost();
    ~SettingsPreviewHost() override;
    SettingsPreviewHost(const SettingsPreviewHost&) = delete;
    SettingsPreviewHost& operator=(const SettingsPreviewHost&) = delete;

    void applyDisplayFontSize(float size) override;
    void setToolIconSize(int size) override;
    void reloadShxFonts() override;
    QString commandPortProblem() const override;

    std::function<void(float size)> fontSize;
    std::function<void(int step)> iconSize;
    std::function<void()> shxFonts;
    std::function<QString()> commandPort;
};
