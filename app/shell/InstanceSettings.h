#pragma once

#include <QSettings>

// The per-user start-up settings that must be readable before the single-copy
// check, long before the preferences load: whether a later start hands its
// file to the copy that runs ("ReuseSingleInstance", on by default). Stored in
// the user's configuration folder, so every settings folder shares it.
class InstanceSettings
{
public:
    InstanceSettings();

    bool reuseSingleInstance() const;
    void setReuseSingleInstance(bool on);
    // Writes the settings to disk now rather than at shutdown.
    void store();

private:
    QSettings settings;
};

// The record main keeps from before the single-copy check until shutdown
// (global state); null outside that time.
InstanceSettings* instanceSettings();
// hook-default: none outside main's run, which installs it before the single-copy check
void setInstanceSettings(InstanceSettings* settings);
