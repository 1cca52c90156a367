#pragma once

#include "device/MotionSimSettings.h"

#include <QJsonObject>

class Protocol;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QWidget;

// The "Additional Settings" tab of the device settings dialogs: the motion
// model that the time estimate and the preview simulate, bound to the tab's
// spin boxes by their object names (the gantry and the galvo form use the
// same ones). Values are mm, mm/s and mm/s², shown without unit conversion;
// the two scales are shown in percent and stored as fractions.
class SimulationSettingsTab
{
public:
    // The widgets are found below `tab` (a form's tpSimulation page).
    explicit SimulationSettingsTab(QWidget* tab);

    // The record's Sim_ keys over the defaults (the galvo's with `galvo`);
    // the read button only for a driver that can read the controller's own.
    void load(const QJsonObject& settings, Protocol* driver, bool galvo);
    // Fills the boxes from the driver; nothing changes when it cannot.
    void readFromController(Protocol* driver);
    // The boxes' values over the defaults; the fast white scan stays default.
    MotionSimSettings values() const;
    // All thirteen keys, with the fast white scan given.
    void saveGantry(QJsonObject& settings, bool fastWhiteScan, float fastWhiteScanSpeed) const;
    // The eleven motion keys; the fast white scan keys stay as they are.
    void saveGalvo(QJsonObject& settings) const;
    // The two information lines, for their style.
    QLabel* infoTop() const { return top; }
    QLabel* infoBottom() const { return bottom; }

private:
    void show(const MotionSimSettings& sim);

    QDoubleSpinBox* maxSpeedX;
    QDoubleSpinBox* maxSpeedY;
    QDoubleSpinBox* accelX;
    QDoubleSpinBox* accelY;
    QDoubleSpinBox* scanAccelX;
    QDoubleSpinBox* scanAccelY;
    QDoubleSpinBox* rapidSpeed;
    QDoubleSpinBox* cornerTolerance;
    QDoubleSpinBox* cornerSpeed;
    QDoubleSpinBox* cutSpeedScale;
    QDoubleSpinBox* globalSpeedScale;
    QPushButton* readButton;
    QLabel* top;
    QLabel* bottom;
};
