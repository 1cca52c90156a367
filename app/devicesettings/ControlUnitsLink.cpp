#include "devicesettings/ControlUnitsLink.h"

#include "prefs/Preferences.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {
constexpr int firstInchMode = 2;
constexpr int lastMode = 5;

bool inchMode(int mode)
{
    return mode >= firstInchMode;
}
} // namespace

ControlUnitsLink::ControlUnitsLink(QComboBox& list, QCheckBox& link, const DeviceSettingsScope& scope,
                                   QObject* parent)
    : QObject(parent)
    , list(list)
    , link(link)
    , scope(scope)
{
    listControlUnits();
    connect(&list, &QComboBox::currentIndexChanged, this, &ControlUnitsLink::controlUnitsChosen);
    connect(&link, &QCheckBox::clicked, this, &ControlUnitsLink::linkClicked);
}

bool ControlUnitsLink::unitsLinked() const
{
    bool linked = true;
    if (const UserDevice* record = scope.device)
        readJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, linked);
    return linked;
}

void ControlUnitsLink::listControlUnits()
{
    loading = true;
    list.clear();
    for (int mode = 0; mode <= lastMode; ++mode) {
        DisplayUnits units;
        units.setMode(mode);
        list.addItem(units.speedLabel(), mode);
    }
    const int current = list.findData(scope.control->mode);
    if (current >= 0)
        list.setCurrentIndex(current);
    loading = false;
}

void ControlUnitsLink::showLink()
{
    loading = true;
    link.setChecked(unitsLinked());
    loading = false;
}

void ControlUnitsLink::controlUnitsChosen(int index)
{
    if (loading || index < 0)
        return;
    const bool linked = unitsLinked();
    const int mode = list.itemData(index).toInt();
    Preferences* prefs = scope.preferences;
    scope.control->setMode(mode);
    if (prefs)
        prefs->setControlUnits(mode);
    if (linked) {
        scope.defaults->setMode(mode);
        if (prefs)
            prefs->setDefaultUnits(mode);
    }
}

void ControlUnitsLink::linkClicked(bool checked)
{
    UserDevice* record = scope.device;
    if (loading || !record)
        return;
    writeJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, checked);
    const int control = scope.control->mode;
    if (checked && inchMode(scope.defaults->mode) != inchMode(control)) {
        scope.defaults->setMode(control);
        if (scope.preferences)
            scope.preferences->setDefaultUnits(control);
    }
}
