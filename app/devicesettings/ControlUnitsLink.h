#pragma once

#include "devicesettings/DeviceSettingsPage.h"

class QCheckBox;
class QComboBox;

// The control units list and its link to the design units, shared by the
// device settings dialogs. Both act at once on the current record and the
// preferences and survive Cancel.
class ControlUnitsLink : public QObject
{
public:
    ControlUnitsLink(QComboBox& list, QCheckBox& link, const DeviceSettingsScope& scope, QObject* parent);

    // The link box from the record (checked unless it holds false).
    void showLink();

private:
    bool unitsLinked() const;
    void listControlUnits();
    void controlUnitsChosen(int index);
    void linkClicked(bool checked);

    QComboBox& list;
    QCheckBox& link;
    const DeviceSettingsScope& scope;
    bool loading = false;
};
