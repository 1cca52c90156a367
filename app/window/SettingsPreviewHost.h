#pragma once

#include "dialogs/SettingsDialogHost.h"

#include <QStringList>

#include <functional>

// The main window's side of the settings dialog's previews and of the state
// it shows, as functions the window gives it. It installs itself as the dialog host for its lifetime.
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
    bool canTellDisplayPower() const override;
    // The previews the window installs, for its start-up check.
    QStringList emptyHooks() const;

    std::function<void(float size)> fontSize;
    std::function<void(int step)> iconSize;
    // The SHX loader (the window's TextFontsController).
    std::function<void()> shxFonts;
    std::function<QString()> commandPort;
    std::function<bool()> displayPower;
};
