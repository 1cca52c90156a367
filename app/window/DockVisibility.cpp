#include "window/DockVisibility.h"

#include "device/UserDevice.h"

#include <QDockWidget>

const QMap<QString, bool>& DockVisibility::defaults()
{
    static const QMap<QString, bool> table{
        {QStringLiteral("DockState_Move"), true},          {QStringLiteral("DockState_Console"), false},
        {QStringLiteral("DockState_Macros"), false},       {QStringLiteral("DockState_LaserFiles"), false},
        {QStringLiteral("DockState_VariableText"), true},  {QStringLiteral("DockState_ShapeProperties"), false},
        {QStringLiteral("DockState_Cameras"), true},       {QStringLiteral("DockState_ArtBrowser"), false},
        {QStringLiteral("DockState_CutLibrary"), true},
    };
    return table;
}

void DockVisibility::add(const QString& key, QDockWidget* dock)
{
    docks.insert(key, dock);
}

void DockVisibility::apply(const UserDevice* device, const QMap<QString, bool>& machineDefaults) const
{
    if (!device)
        return;
    for (auto entry = docks.cbegin(); entry != docks.cend(); ++entry) {
        const QJsonValue stored = device->Settings.value(entry.key());
        const bool fallback = machineDefaults.value(entry.key(), defaults().value(entry.key(), true));
        const bool visible = stored.isBool() ? stored.toBool() : fallback;
        if (entry.value()->isVisible() != visible)
            entry.value()->setVisible(visible);
    }
}

void DockVisibility::store(UserDevice* device) const
{
    // A floating dock is a window of its own; its parent is the main window.
    const QWidget* window = docks.isEmpty() ? nullptr : docks.first()->parentWidget();
    if (!device || !window || !window->isVisible())
        return;
    for (auto entry = docks.cbegin(); entry != docks.cend(); ++entry)
        device->Settings.insert(entry.key(), entry.value()->isVisible());
}
