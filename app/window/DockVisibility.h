#pragma once

#include <QMap>
#include <QString>

class QDockWidget;
struct UserDevice;

// Which docks are shown is remembered per machine: each dock has a key in
// the device record's settings ("DockState_Move", ...) and a default for
// records without it. The main window registers its docks, applies the
// current device's choice on its first show and after a device switch, and
// stores it on close and before switching. GUI thread only.
class DockVisibility
{
public:
    // The keys and their defaults.
    static const QMap<QString, bool>& defaults();

    // Registers the dock under a key of defaults().
    void add(const QString& key, QDockWidget* dock);
    // Shows or hides each registered dock as the device says (or its default).
    void apply(const UserDevice* device) const;
    // Writes each registered dock's visibility into the device's settings.
    void store(UserDevice* device) const;

private:
    QMap<QString, QDockWidget*> docks;
};
