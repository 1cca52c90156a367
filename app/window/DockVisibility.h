#pragma once

#include <QMap>
#include <QString>

class QDockWidget;
struct UserDevice;

// Which docks are shown is remembered per machine: each dock has a key in
// the device record's settings ("DockState_Move", ...) and a default for
// records without it. The main window registers its docks, applies the
// current device's choice on its first show and after a device switch, and
// stores it on close, before switching (the same machine chosen again
// included) and before the device list copies the records. GUI thread only.
class DockVisibility
{
public:
    // The keys and their defaults.
    static const QMap<QString, bool>& defaults();

    // Registers the dock under a key of defaults().
    void add(const QString& key, QDockWidget* dock);
    // Shows or hides each registered dock as the device says, or as its
    // default: the machine's (`machineDefaults`, by key) or the table's.
    void apply(const UserDevice* device, const QMap<QString, bool>& machineDefaults = {}) const;
    // Writes each registered dock's visibility into the device's settings,
    // only while the window shows: a hidden window's docks all read hidden.
    void store(UserDevice* device) const;

private:
    QMap<QString, QDockWidget*> docks;
};
